/*
 * Creates a scene and its physics world together; failure of either gives null.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace kt {

Scene* createPhysicsScene() {
    Scene* scene = Scene::create();
    return scene && PhysicsWorld::attachTo(scene) ? scene : nullptr;
}

}  // namespace kt
