/*
 * Wraps the normal node visit in a renderer clip when clipping is enabled, and skips the subtree
 * when the push returns false.
 */
#include "engine/render/ClipRectNode.h"

#include "engine/render/Renderer.h"

namespace kt {

ClipRectNode* ClipRectNode::create() { return make<ClipRectNode>(); }

Rect ClipRectNode::getClippingRegion() const {
    // Both sides must be non-positive to fall back: a 0 by 50 region is returned as given.
    if (_region.size.width <= 0 && _region.size.height <= 0) return {Vec2{}, _contentSize};
    return _region;
}

void ClipRectNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_clipping) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform toWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    if (renderer.pushClipRect(getClippingRegion(), toWorld)) Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace kt
