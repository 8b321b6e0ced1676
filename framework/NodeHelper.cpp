/*
 * Walks a node's subtree, moves a node to another parent at the same world position, and measures
 * a node's rectangle.
 */
#include "framework/NodeHelper.h"

#include <vector>

#include "engine/scene/Node.h"

void NodeHelper::visitAllNode(kt::Node* root, const std::function<void(kt::Node*)>& callback) {
    if (!root || !callback) return;
    // The callback may detach root, and root's children are still read afterwards.
    kt::RefPtr<kt::Node> keep(root);
    callback(root);
    const std::vector<kt::RefPtr<kt::Node>> children(root->getChildren().begin(),
                                                     root->getChildren().end());
    for (const auto& child : children) visitAllNode(child.get(), callback);
}

void NodeHelper::reAddNode(kt::Node* node, kt::Node* parent) {
    if (!node || !parent) return;
    kt::RefPtr<kt::Node> keep(node);
    // A node's position refers to its anchor point, or to its (0, 0) corner when the anchor is
    // ignored.
    const kt::Vec2 local =
        node->isIgnoreAnchorPointForPosition() ? kt::Vec2{} : node->getAnchorPointInPoints();
    const kt::Vec2 world = node->convertToWorldSpace(local);
    const kt::Vec2 position = parent->convertToNodeSpace(world);
    // Only now may the node leave: the world position above depends on its old parent. False keeps
    // its actions.
    node->removeFromParentAndCleanup(false);
    node->setPosition(position);
    parent->addChild(node, node->getLocalZOrder());
}

kt::Rect NodeHelper::getNodeRectInWorld(kt::Node* node) {
    if (!node) return {};
    const kt::Vec2 origin = node->convertToWorldSpace(kt::Vec2{});
    const kt::Size& size = node->getContentSize();
    return {origin, {size.width * node->getScaleX(), size.height * node->getScaleY()}};
}
