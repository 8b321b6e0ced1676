/*
 * Sizes the scene from the Director once, in init(); nothing here follows later changes.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace kt {

Scene* Scene::create() { return make<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace kt
