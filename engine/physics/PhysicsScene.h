#pragma once

namespace kt {

class Scene;

// A new scene with a physics world attached (PhysicsWorld::attachTo), or null.
Scene* createPhysicsScene();

}  // namespace kt
