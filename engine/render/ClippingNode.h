#pragma once

#include "engine/scene/Node.h"

namespace kt {

// Shows its children only where its stencil (a node drawn as if it were a child, but not
// shown) lets them through: where the stencil's alpha is above the threshold, or, inverted,
// where it is not. A threshold of 1 (the default) lets through the stencil's whole drawn
// rectangles. Clipping nodes nest; the content must pass every stencil around it.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // The stencil lives with the node: it enters, exits and is cleaned up with it.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace kt
