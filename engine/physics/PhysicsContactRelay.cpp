/*
 * Reduces Box2D's callbacks per fixture to one event per pair of shapes. `_pairs` counts the
 * touching fixtures, so the first begin and the last end reach the world's listeners, and a
 * refusal at the begin is stored for PreSolve to apply until the pair parts. Shapes are found
 * through the fixtures' user data, which is zeroed when a shape gives its fixtures up.
 */
#include "engine/physics/PhysicsContactRelay.h"

#include <functional>

#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace kt {

namespace {
// Null for fixtures whose body is leaving the world.
PhysicsShape* shapeOf(b2Fixture* fixture) {
    auto* shape = reinterpret_cast<PhysicsShape*>(fixture->GetUserData().pointer);
    return shape && shape->getBody() ? shape : nullptr;
}
}  // namespace

PhysicsContactRelay::Key PhysicsContactRelay::keyOf(const PhysicsShape* a, const PhysicsShape* b) {
    // std::less orders even unrelated pointers, so (a, b) and (b, a) share one entry.
    return std::less<const PhysicsShape*>()(a, b) ? Key{a, b} : Key{b, a};
}

bool PhysicsContactRelay::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    PhysicsShape* a = shapeOf(fixtureA);
    PhysicsShape* b = shapeOf(fixtureB);
    return a && b && PhysicsShape::collide(*a, *b);
}

void PhysicsContactRelay::BeginContact(b2Contact* contact) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b) return;
    const Key key = keyOf(a, b);
    // A ball reaching a second segment of a chain raises the count from 1 to 2 and stops here.
    // Counting comes before the notify test so that EndContact balances.
    if (_pairs[key].touching++ > 0) return;
    if (!_world.isStepping() || !PhysicsShape::notify(*a, *b)) return;
    RefPtr<PhysicsShape> keepA(a), keepB(b);
    PhysicsContact event(a, b);
    const bool accepted = _world.dispatchBegin(event);
    // A listener may have removed either shape meanwhile.
    auto found = _pairs.find(key);
    if (found != _pairs.end()) found->second.ignored = !accepted;
}

void PhysicsContactRelay::EndContact(b2Contact* contact) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b) return;
    auto found = _pairs.find(keyOf(a, b));
    if (found == _pairs.end() || --found->second.touching > 0) return;
    const bool ignored = found->second.ignored;
    // Erased before the dispatch, as a listener that removes a shape could invalidate `found`.
    _pairs.erase(found);
    if (ignored || !_world.isStepping() || !PhysicsShape::notify(*a, *b)) return;
    RefPtr<PhysicsShape> keepA(a), keepB(b);
    PhysicsContact event(a, b);
    _world.dispatchSeparate(event);
}

void PhysicsContactRelay::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b) {
        contact->SetEnabled(false);
        return;
    }
    auto found = _pairs.find(keyOf(a, b));
    if (found != _pairs.end() && found->second.ignored) {
        // Box2D enables a contact again at each update, so the refusal is repeated every step.
        contact->SetEnabled(false);
        return;
    }
    if (!PhysicsShape::notify(*a, *b)) return;
    RefPtr<PhysicsShape> keepA(a), keepB(b);
    PhysicsContact event(a, b);
    if (!_world.dispatchPreSolve(event)) contact->SetEnabled(false);
}

void PhysicsContactRelay::forget(const PhysicsShape* shape) {
    std::erase_if(_pairs, [shape](const auto& entry) {
        return entry.first.first == shape || entry.first.second == shape;
    });
}

}  // namespace kt
