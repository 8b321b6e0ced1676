#pragma once

#include "engine/scene/Node.h"

namespace kt {

// A node that can clip its children to a rectangle of its own space: its content box by
// default (panels, scroll views). A turned node clips to its turned rectangle.
class ClipRectNode : public Node {
public:
    static ClipRectNode* create();

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    // A rectangle in node space; a zero size means the content box.
    void setClippingRegion(const Rect& region) { _region = region; }
    Rect getClippingRegion() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    bool _clipping = false;
    Rect _region;
};

}  // namespace kt
