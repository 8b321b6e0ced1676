#pragma once

#include "framework/BaseStepLayer.h"

// The celebration overlay a screen lays over itself at a moment of success: full-screen
// particles and a cheer. It stays until its screen goes.
class particleLayer : public BaseStepLayer {
public:
    static particleLayer* create();
    bool init() override;
    void touchEnd(kt::ui::Widget* widget) override {}
    // The kitchen friend cheers: its own, or the one already standing on the screen.
    void onEnter() override;
};
