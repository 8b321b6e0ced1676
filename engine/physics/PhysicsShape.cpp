/*
 * Checks and stores a piece of outline in points, then turns it into Box2D fixtures at a given
 * scale: one circle, or one two-sided edge per segment. The factories go through init, which
 * refuses bad geometry; createFixtures makes fixtures that point back to the shape,
 * rescaleFixtures edits them in place and forgetFixtures cuts the link. The stored geometry stays
 * unscaled, so each rescale starts from the original values and no rounding builds up.
 */
#include "engine/physics/PhysicsShape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsUnits.h"

namespace kt {

using namespace physics_units;

namespace {
// NaN, infinity, zero and negative sizes all fail here, before they can reach Box2D.
bool usable(float value) { return std::isfinite(value) && value > 0; }

// Segments shorter than this have no direction Box2D can work with.
constexpr float kShortestEdgeMetres = b2_linearSlop;
}  // namespace

PhysicsShape* PhysicsShape::createCircle(float radius, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    return make<PhysicsShape>(PhysicsShapeType::CIRCLE, std::vector<Vec2>{offset}, radius, material,
                              0.0f);
}

PhysicsShape* PhysicsShape::createEdgeChain(const std::vector<Vec2>& points,
                                            const PhysicsMaterial& material, float borderWidth) {
    return make<PhysicsShape>(PhysicsShapeType::EDGE_CHAIN, points, 0.0f, material, borderWidth);
}

PhysicsShape* PhysicsShape::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                          float borderWidth, const Vec2& offset) {
    if (!usable(size.width) || !usable(size.height)) {
        log("physics: an edge box needs a positive size");
        return nullptr;
    }
    const float w = size.width / 2, h = size.height / 2;
    // The corners go round the outline in order: a size of 100 x 40 at offset (0, 0) gives (-50,
    // -20), (50, -20), (50, 20), (-50, 20).
    std::vector<Vec2> corners{offset + Vec2{-w, -h}, offset + Vec2{w, -h}, offset + Vec2{w, h},
                              offset + Vec2{-w, h}};
    PhysicsShape* shape =
        make<PhysicsShape>(PhysicsShapeType::EDGE_BOX, corners, 0.0f, material, borderWidth);
    // init sets `_offset` for circles alone. The corners already contain the offset, so this copy
    // only serves getOffset().
    if (shape) shape->_offset = offset;
    return shape;
}

bool PhysicsShape::init(PhysicsShapeType type, const std::vector<Vec2>& points, float radius,
                        const PhysicsMaterial& material, float borderWidth) {
    _type = type;
    _material = material;
    _borderWidth = std::isfinite(borderWidth) ? std::max(0.0f, borderWidth) : 0.0f;
    for (const Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            log("physics: a shape point is not a number");
            return false;
        }
    }
    if (type == PhysicsShapeType::CIRCLE) {
        if (!usable(radius)) {
            log("physics: a circle needs a positive radius");
            return false;
        }
        _radius = radius;
        _offset = points.empty() ? Vec2{} : points.front();
        return true;
    }
    if (points.size() < 2) {
        log("physics: an edge chain needs at least two points");
        return false;
    }
    _points = points;
    return true;
}

PhysicsShape::~PhysicsShape() = default;

void PhysicsShape::setCategoryBitmask(uint32_t mask) {
    if (mask == _categoryBitmask) return;
    _categoryBitmask = mask;
    // Box2D does not ask its filter again about an existing contact unless told to. The
    // contact-test mask needs no such call, as notify reads it afresh at each event.
    if (_body) _body->refilter();
}

void PhysicsShape::setCollisionBitmask(uint32_t mask) {
    if (mask == _collisionBitmask) return;
    _collisionBitmask = mask;
    if (_body) _body->refilter();
}

bool PhysicsShape::collide(const PhysicsShape& a, const PhysicsShape& b) {
    // With categories 1 and 2, a's collision mask must contain 2 and b's must contain 1; one side
    // alone is not enough.
    return (a._categoryBitmask & b._collisionBitmask) != 0 &&
           (b._categoryBitmask & a._collisionBitmask) != 0;
}

bool PhysicsShape::notify(const PhysicsShape& a, const PhysicsShape& b) {
    return (a._categoryBitmask & b._contactTestBitmask) != 0 ||
           (b._categoryBitmask & a._contactTestBitmask) != 0;
}

// --- Box2D fixtures --------------------------------------------------------------------------

std::vector<PhysicsShape::Segment> PhysicsShape::segments(Vec2 scale) const {
    std::vector<Segment> result;
    auto scaled = [&](Vec2 p) { return Vec2{p.x * scale.x, p.y * scale.y}; };
    // Four corners of a box give four segments, the last running from corner 3 back to 0; four
    // points of a chain give three. init guarantees two points, so the subtraction cannot wrap.
    const std::size_t count =
        _type == PhysicsShapeType::EDGE_BOX ? _points.size() : _points.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        Segment s{scaled(_points[i]), scaled(_points[(i + 1) % _points.size()])};
        // Dropping short segments makes the number of fixtures depend on the scale, which is why
        // rescaleFixtures compares counts.
        if (toMetres((s.to - s.from).length()) >= kShortestEdgeMetres) result.push_back(s);
    }
    return result;
}

namespace {
// A Box2D circle cannot become an ellipse, so a scale of (2, 1) multiplies the radius by 1.5. The
// absolute values keep the radius positive on a mirrored node.
float circleScale(Vec2 scale) { return (std::fabs(scale.x) + std::fabs(scale.y)) / 2; }

void setCircle(b2CircleShape& circle, Vec2 centre, float radius) {
    circle.m_p = toMetres(centre);
    circle.m_radius = std::max(b2_linearSlop, toMetres(radius));
}

void setEdge(b2EdgeShape& edge, Vec2 from, Vec2 to, float borderWidth) {
    edge.SetTwoSided(toMetres(from), toMetres(to));
    // Half the border lies on each side of the line: a width of 1 point gives 1 / 32 / 2, about
    // 0.0156 m.
    edge.m_radius = std::max(b2_polygonRadius, toMetres(borderWidth) / 2);
}
}  // namespace

void PhysicsShape::createFixtures(b2Body* body, Vec2 scale) {
    b2FixtureDef def;
    def.density = _material.density;
    def.friction = _material.friction;
    def.restitution = _material.restitution;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    if (_type == PhysicsShapeType::CIRCLE) {
        b2CircleShape circle;
        setCircle(circle, {_offset.x * scale.x, _offset.y * scale.y}, _radius * circleScale(scale));
        def.shape = &circle;
        _fixtures.push_back(body->CreateFixture(&def));
        return;
    }
    for (const Segment& s : segments(scale)) {
        b2EdgeShape edge;
        setEdge(edge, s.from, s.to, _borderWidth);
        def.shape = &edge;
        _fixtures.push_back(body->CreateFixture(&def));
    }
}

bool PhysicsShape::rescaleFixtures(Vec2 scale) {
    if (_type == PhysicsShapeType::CIRCLE) {
        if (_fixtures.size() != 1) return false;
        auto* circle = static_cast<b2CircleShape*>(_fixtures[0]->GetShape());
        setCircle(*circle, {_offset.x * scale.x, _offset.y * scale.y},
                  _radius * circleScale(scale));
        return true;
    }
    const std::vector<Segment> edges = segments(scale);
    // Each edge is rewritten whole, so an equal count is enough. On a different count the fixtures
    // are left untouched.
    if (edges.size() != _fixtures.size()) return false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        auto* edge = static_cast<b2EdgeShape*>(_fixtures[i]->GetShape());
        setEdge(*edge, edges[i].from, edges[i].to, _borderWidth);
    }
    return true;
}

void PhysicsShape::forgetFixtures() {
    // Fixtures may wait for the end of the sub-step to be destroyed; with a zero pointer the
    // contact relay ignores them meanwhile.
    for (b2Fixture* fixture : _fixtures) fixture->GetUserData().pointer = 0;
    _fixtures.clear();
}

}  // namespace kt
