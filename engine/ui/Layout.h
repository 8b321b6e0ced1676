#pragma once

#include "engine/ui/Widget.h"

namespace kt::ui {

// A panel: a rectangle that holds other nodes, optionally clips them to itself and shows a
// background. Anchored at its lower-left corner; takes no touches unless switched on (a
// touch-enabled panel swallows touches on it, e.g. a dialog's dimming layer).
class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    bool clipsChildren() const override { return _clipping; }

private:
    bool _clipping = false;
};

}  // namespace kt::ui
