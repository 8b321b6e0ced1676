#pragma once

#include "framework/components/TouchMoveComponent.h"

// A drag that swaps a container's shadowed picture for its "noshade" or "moving" picture while
// it is carried, and brings the shadow back when the container is home again.
class MoveHideShade : public TouchMoveComponent {
    DYN_DECLARE_CLASS(MoveHideShade)

    bool init() override;
};
