#pragma once

#include <functional>

#include "engine/math/Rect.h"

namespace kt {
class Node;
}

// Small node utilities the screens share.
class NodeHelper {
public:
    // Calls the callback on root, then on every descendant, depth first in child order. Each
    // child list is copied (and kept alive) first, so the callback may detach nodes.
    static void visitAllNode(kt::Node* root, const std::function<void(kt::Node*)>& callback);
    // Moves node under parent without a visible jump of its position (scale and rotation are
    // not converted); its actions keep running.
    static void reAddNode(kt::Node* node, kt::Node* parent);
    // Origin: the world position of the node's local (0, 0); size: content size times the
    // node's own scale.
    static kt::Rect getNodeRectInWorld(kt::Node* node);
};
