/*
 * Draws the node's subtree through a stencil held outside the child list. Because of that, the
 * lifecycle calls are forwarded to the stencil by hand, and setStencil catches a replacement up
 * with a node that is already running.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace kt {

ClippingNode* ClippingNode::create() { return make<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return make<ClippingNode>(stencil); }

bool ClippingNode::init() { return Node::init(); }

bool ClippingNode::init(Node* stencil) {
    if (!init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil.get() == stencil) return;
    if (_stencil && _running) {
        // The old stencil gets its exit calls before the assignment drops this node's reference to
        // it.
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        // The node's own finish callback has already passed, so a late stencil would otherwise
        // miss it.
        if (_transitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    const AffineTransform toWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    if (renderer.pushStencil(_stencil.get(), toWorld, _alphaThreshold, _inverted))
        Node::visit(renderer, parentToWorld);
    // Runs even when pushStencil returned false, so each push is paired with one pop.
    renderer.popClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil && _stencil->isRunning()) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Exit steps reach the stencil before the node, the reverse of entering.
    if (_stencil && _stencil->isRunning()) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

}  // namespace kt
