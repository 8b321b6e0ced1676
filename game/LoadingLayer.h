#pragma once

#include <vector>

#include "framework/BaseStepLayer.h"

// The title card at launch: the foods fly in, the logo jumps up, "loading" fades in and its
// dots blink; after 6 s the home screen takes over and the step screens get their shared
// handlers (start over on the home button and the back key).
class LoadingLayer : public BaseStepLayer {
public:
    static LoadingLayer* create();
    bool init() override;
    // The hand-over to the home screen.
    void enCallBack();

private:
    void bringInFood(int index);
    void jumpInLogo();
    void fadeInLabel();
    void blinkDots();
    static void installStepHandlers();
    static void askStartOver();

    std::vector<kt::Node*> _dots;
};
