/*
 * Joins the physics world of its owner's scene on enter and leaves it on exit, removal or
 * destruction; `_world`, which the world sets and clears, records whether it belongs to one.
 */
#include "engine/physics/PhysicsContactListener.h"

#include "engine/physics/PhysicsWorld.h"

namespace kt {

PhysicsContactListener* PhysicsContactListener::create() { return make<PhysicsContactListener>(); }

bool PhysicsContactListener::init() {
    setName(COMPONENT_NAME);
    return true;
}

PhysicsContactListener::~PhysicsContactListener() {
    if (_world) _world->removeContactListener(this);
}

void PhysicsContactListener::onEnter() {
    // The world's own walk of the tree may have registered this listener already.
    if (_world) return;
    if (PhysicsWorld* world = PhysicsWorld::getWorld(getOwner())) world->addContactListener(this);
}

void PhysicsContactListener::onExit() {
    if (_world) _world->removeContactListener(this);
}

void PhysicsContactListener::onRemove() { onExit(); }

}  // namespace kt
