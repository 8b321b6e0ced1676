/*
 * Keeps the reader's notes about a node in a component under one fixed name, by which of() finds
 * it again for the other lookups.
 */
#include "engine/scenefile/SceneNodeData.h"

#include "engine/scene/Node.h"

namespace kt {

SceneNodeData* SceneNodeData::create() { return make<SceneNodeData>(); }

bool SceneNodeData::init() {
    setName(componentName);
    return true;
}

SceneNodeData* SceneNodeData::of(const Node* node) {
    return node ? dynamic_cast<SceneNodeData*>(node->getComponent(componentName)) : nullptr;
}

SceneNodeData* SceneNodeData::getOrAdd(Node* node) {
    if (!node) return nullptr;
    if (SceneNodeData* data = of(node)) return data;
    SceneNodeData* data = create();
    if (!data || !node->addComponent(data)) return nullptr;
    // Only the first call records the position; later calls return the existing data unchanged.
    data->setDesignPosition(node->getPosition());
    return data;
}

Vec2 SceneNodeData::layoutShiftOf(const Node* node) {
    const SceneNodeData* data = of(node);
    return data ? data->getLayoutShift() : Vec2{};
}

}  // namespace kt
