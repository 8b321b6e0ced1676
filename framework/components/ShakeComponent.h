#pragma once

#include <string>

#include "framework/components/AccleComponent.h"

// Reports shaking: a jump of the acceleration by more than the square root of 0.6 g from the
// reading of the last shake. A tap on the owner stands in for a shake, once.
class ShakeComponent : public AccleComponent {
    DYN_DECLARE_CLASS(ShakeComponent)

    static inline const std::string shakeStart = "shakeStart";
    static inline const std::string shakeStop = "shakeStop";

    bool init() override;
    void dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event) override;

    const kt::Vec3& getShakeReference() const { return _shakeReference; }

protected:
    kt::Vec3 _shakeReference;
    bool _firstReading = true;
};
