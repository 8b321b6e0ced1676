#pragma once

#include "framework/components/AccleRoteComponent.h"

// Tilt to turn, where a tap on the owner completes the tilt at once.
class TouchAccleRoteComponent : public AccleRoteComponent {
    DYN_DECLARE_CLASS(TouchAccleRoteComponent)

    bool init() override;
};
