#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;
class b2Fixture;

namespace kt {

class PhysicsBody;

enum class PhysicsShapeType { CIRCLE, EDGE_CHAIN, EDGE_BOX };

constexpr uint32_t PHYSICS_ALL_BITS = 0xFFFFFFFFu;

// One piece of a body's outline, in points relative to the node's anchor point, turning with
// the node. Sizes are taken as the node is when it gets its body: the scales of its parents
// apply, its own scale at that moment does not (a kernel drawn at scale 0.9 is given a radius
// of 18 x 0.9). Later changes of the node's scale, or of any parent's, resize the shapes.
//
// Masks have the usual meaning: two shapes collide when each one's category meets the other's
// collision mask; contact listeners hear of two shapes only when a category meets the other's
// contact-test mask (either way round). By default a shape is in every category, collides with
// everything and is heard by nobody.
//
// Edges are two-sided and `borderWidth` thick, so an open chain holds things on either side.
class PhysicsShape : public Ref {
public:
    static PhysicsShape* createCircle(float radius, const PhysicsMaterial& material = {},
                                      const Vec2& offset = {});
    // An open chain of edges through the points, in order.
    static PhysicsShape* createEdgeChain(const std::vector<Vec2>& points,
                                         const PhysicsMaterial& material = {},
                                         float borderWidth = 1);
    // The closed outline of a rectangle centred on `offset`.
    static PhysicsShape* createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                       float borderWidth = 1, const Vec2& offset = {});

    bool init(PhysicsShapeType type, const std::vector<Vec2>& points, float radius,
              const PhysicsMaterial& material, float borderWidth);
    ~PhysicsShape() override;

    PhysicsShapeType getType() const { return _type; }
    // The body this shape belongs to, or null.
    PhysicsBody* getBody() const { return _body; }
    const PhysicsMaterial& getMaterial() const { return _material; }
    // Circles: the radius and the centre. Boxes: the centre.
    float getRadius() const { return _radius; }
    Vec2 getOffset() const { return _offset; }
    // Chains: the points. Boxes: the four corners.
    const std::vector<Vec2>& getPoints() const { return _points; }
    float getBorderWidth() const { return _borderWidth; }

    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(uint32_t mask) { _contactTestBitmask = mask; }
    uint32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    static bool collide(const PhysicsShape& a, const PhysicsShape& b);
    static bool notify(const PhysicsShape& a, const PhysicsShape& b);

private:
    friend class PhysicsBody;

    struct Segment {
        Vec2 from, to;
    };
    std::vector<Segment> segments(Vec2 scale) const;
    void createFixtures(b2Body* body, Vec2 scale);
    // False when the new scale needs a different set of fixtures.
    bool rescaleFixtures(Vec2 scale);
    void forgetFixtures();

    PhysicsShapeType _type = PhysicsShapeType::CIRCLE;
    std::vector<Vec2> _points;
    Vec2 _offset;
    float _radius = 0;
    float _borderWidth = 1;
    PhysicsMaterial _material;
    uint32_t _categoryBitmask = PHYSICS_ALL_BITS;
    uint32_t _collisionBitmask = PHYSICS_ALL_BITS;
    uint32_t _contactTestBitmask = 0;
    int _tag = 0;

    PhysicsBody* _body = nullptr;
    std::vector<b2Fixture*> _fixtures;
};

}  // namespace kt
