/*
 * Walks the tree below a root and sizes and places the nodes whose SceneNodeData carries a layout
 * rule. Each axis is worked out alone: the size comes first, because the position then needs the
 * node's final extent. A node is handled before its children, which measure against its new
 * content size. The distance from the design position is stored back in the node's data.
 */
#include "engine/scenefile/SceneLayout.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneNodeData.h"

namespace kt {

namespace {

struct Axis {
    const std::optional<float>& low;   // left or bottom margin
    const std::optional<float>& high;  // right or top margin
    const std::optional<float>& percentPosition;
    const std::optional<float>& percentSize;
};

// Size along one axis: a percentage of the parent, or what two margins leave.
float laidOutSize(const Axis& axis, float size, float parentSize, float scale) {
    if (axis.percentSize) return *axis.percentSize * parentSize;
    // With a parent of 400, margins 10 and 30 and scale 2, 360 units remain and the size is 180,
    // since content size is counted before scaling. A zero scale would divide by zero and keeps
    // the old size.
    if (axis.low && axis.high && scale != 0)
        return std::fmax(0.0f, (parentSize - *axis.low - *axis.high) / std::fabs(scale));
    return size;
}

// Position of the anchor along one axis; `placed` tells whether a rule applied.
float laidOutPosition(const Axis& axis, float position, float anchor, float size, float parentSize,
                      float scale, bool& placed) {
    const float extent = size * std::fabs(scale);
    placed = true;
    if (axis.percentPosition) return *axis.percentPosition * parentSize;
    // The low margin comes before the high one; with both set, the size already fills the gap.
    // Margin 10, anchor 0.5 and extent 360 give 190.
    if (axis.low) return *axis.low + anchor * extent;
    if (axis.high) return parentSize - *axis.high - (1 - anchor) * extent;
    placed = false;
    return position;
}

void layoutNode(Node* node, const Size& parentSize) {
    SceneNodeData* data = SceneNodeData::of(node);
    if (!data || data->getLayout().empty()) return;
    const SceneLayoutRule& rule = data->getLayout();
    const Axis horizontal{rule.left, rule.right, rule.percentX, rule.percentWidth};
    const Axis vertical{rule.bottom, rule.top, rule.percentY, rule.percentHeight};

    Size size = node->getContentSize();
    size.width = laidOutSize(horizontal, size.width, parentSize.width, node->getScaleX());
    size.height = laidOutSize(vertical, size.height, parentSize.height, node->getScaleY());
    if (size.width != node->getContentSize().width || size.height != node->getContentSize().height)
        node->setContentSize(size);

    const Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? Vec2{} : node->getAnchorPoint();
    const Vec2 design = data->getDesignPosition();
    bool placedX = false, placedY = false;
    const float x = laidOutPosition(horizontal, node->getPositionX(), anchor.x, size.width,
                                    parentSize.width, node->getScaleX(), placedX);
    const float y = laidOutPosition(vertical, node->getPositionY(), anchor.y, size.height,
                                    parentSize.height, node->getScaleY(), placedY);
    node->setPosition(x, y);
    // An axis without a rule reports no shift, even if the node has since been moved.
    data->setLayoutShift({placedX ? x - design.x : 0.0f, placedY ? y - design.y : 0.0f});
}

void layoutChildren(Node* parent) {
    for (Node* child : parent->getChildren()) {
        layoutNode(child, parent->getContentSize());
        layoutChildren(child);
    }
}

}  // namespace

void applySceneLayout(Node* root) {
    if (root) layoutChildren(root);
}

}  // namespace kt
