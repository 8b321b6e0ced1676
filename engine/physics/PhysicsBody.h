#pragma once

#include <string>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Component.h"

class b2Body;

namespace kt {

class Node;
class PhysicsWorld;

// A rigid body on a node, at any depth of the scene graph. It joins the physics world of its
// node's scene when the node enters and leaves it when the node exits (keeping its velocity,
// so a node moved to another parent carries on as it was).
//
// Dynamic bodies move and turn their node, converted into the node's parent space. Static
// bodies follow their node. Either way, when the node or any of its parents is moved, turned
// or scaled by someone else, the body follows it there (keeping its velocity), and its shapes
// scale with it (see PhysicsShape for how sizes are read). The body's origin is the node's
// anchor point.
//
// A disabled body neither moves nor collides; it keeps its velocity for when it comes back.
class PhysicsBody : public Component {
public:
    static constexpr const char* COMPONENT_NAME = "PhysicsBody";

    // A dynamic body with no shapes yet.
    static PhysicsBody* create();
    // A dynamic circle.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                     const Vec2& offset = {});
    // Static outlines.
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = {},
                                        float borderWidth = 1);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                      float borderWidth = 1, const Vec2& offset = {});

    // The node's body, or null.
    static PhysicsBody* getBody(const Node* node);
    // Gives the node this body, replacing (and removing from the world) the one it had; null
    // just removes it.
    static void setBody(Node* node, PhysicsBody* body);

    bool init() override;
    ~PhysicsBody() override;

    Node* getNode() const { return getOwner(); }
    // The world the body is in, or null while its node is not in a physics scene.
    PhysicsWorld* getWorld() const { return _world; }

    // --- Shapes ------------------------------------------------------------------------------
    // False when the shape already belongs to a body.
    bool addShape(PhysicsShape* shape);
    void removeShape(PhysicsShape* shape);
    void removeAllShapes();
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return _shapes; }
    PhysicsShape* getShape(int tag) const;

    // --- Kind and motion ---------------------------------------------------------------------
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setGravityEnabled(bool enabled);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnabled(bool enabled);
    bool isRotationEnabled() const { return _rotationEnabled; }

    // Points per second, in world space.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Degrees per second, clockwise.
    void setAngularVelocity(float degreesPerSecond);
    float getAngularVelocity() const;
    // Where the body is in world points, and its clockwise world angle in degrees.
    Vec2 getPosition() const;
    float getRotation() const;

    void setEnabled(bool enabled) override;

    // --- Filtering and identity --------------------------------------------------------------
    // These set every shape the body has now; the getters read the first shape.
    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const;
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const;
    void setContactTestBitmask(uint32_t mask);
    uint32_t getContactTestBitmask() const;
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // --- Component life ----------------------------------------------------------------------
    void onAdd() override;
    void onEnter() override;
    void onExit() override;
    void onRemove() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;

    struct Pose {
        Vec2 position;     // points, world
        float angle = 0;   // radians, counter-clockwise
        Vec2 scale{1, 1};  // the node's world scale
    };
    static Pose poseOf(const Node* node, const AffineTransform& nodeToWorld);
    Vec2 fixtureScaleFor(Vec2 worldScale) const;

    // Called by the world.
    void attach(PhysicsWorld* world);
    void detach();
    void syncFromNode();
    void syncToNode();
    void applyPending();

    void createB2Body();
    void destroyB2Body();
    void destroyFixtures(PhysicsShape* shape);
    void rescale(Vec2 scale);
    void refilter();
    // Applies a change now, or after the running step when Box2D is busy.
    void requestUpdate(unsigned change);

    enum Change : unsigned {
        CHANGE_KIND = 1,
        CHANGE_ENABLED = 2,
        CHANGE_SHAPES = 4,
        CHANGE_FILTER = 8,
    };

    PhysicsWorld* _world = nullptr;
    b2Body* _b2Body = nullptr;
    std::vector<RefPtr<PhysicsShape>> _shapes;
    bool _dynamic = true;
    bool _gravityEnabled = true;
    bool _rotationEnabled = true;
    int _tag = 0;
    unsigned _pendingChanges = 0;

    // Kept while out of the world, so that re-entering carries on.
    Vec2 _velocity;
    float _angularVelocity = 0;  // radians per second, counter-clockwise

    // The node's own scale when it got the body; shapes are sized for it.
    Vec2 _referenceScale{1, 1};
    Vec2 _fixtureScale{1, 1};
    // The node's world transform and anchor when the body and the node last agreed.
    AffineTransform _syncedTransform;
    Vec2 _syncedAnchor;
};

}  // namespace kt
