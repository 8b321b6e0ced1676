#pragma once

// Internal to kt_physics: turns Box2D's filter and contact callbacks into the engine's rules
// (32-bit masks, contact-test masks, one begin and one separate per pair of shapes).

#include <box2d/box2d.h>

#include <map>
#include <utility>

namespace kt {

class PhysicsShape;
class PhysicsWorld;

class PhysicsContactRelay : public b2ContactFilter, public b2ContactListener {
public:
    explicit PhysicsContactRelay(PhysicsWorld& world) : _world(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Drops what is known about the shape's contacts (its fixtures are going away).
    void forget(const PhysicsShape* shape);

private:
    // A chain touches a circle through several fixtures; listeners hear of the pair once.
    struct Pair {
        int touching = 0;
        bool ignored = false;  // refused when it began
    };
    using Key = std::pair<const PhysicsShape*, const PhysicsShape*>;
    static Key keyOf(const PhysicsShape* a, const PhysicsShape* b);

    PhysicsWorld& _world;
    std::map<Key, Pair> _pairs;
};

}  // namespace kt
