#pragma once

#include <functional>

#include "engine/input/EventAcceleration.h"
#include "engine/math/Vec3.h"
#include "framework/components/LQComponent.h"

// The base of the components that follow the accelerometer. Small changes are filtered out;
// the readings that pass go to dispatcherAccelEvent.
class AccleComponent : public LQComponent {
    DYN_DECLARE_CLASS(AccleComponent)

    using AccelCallBack = std::function<void(kt::Acceleration*, kt::Event*)>;

    kt::EventListener* createLis() override;
    virtual float getMagnification() const { return _magnification; }
    virtual void setMagnification(float magnification) { _magnification = magnification; }
    virtual const kt::Vec3& getChangeInterval() const { return _changeInterval; }
    virtual void setChangeInterval(const kt::Vec3& interval) { _changeInterval = interval; }
    // Handles a reading when it differs from the last handled one by at least the change
    // interval in x and y, and by more than it in z.
    virtual void accelEvent(kt::Acceleration* acceleration, kt::Event* event);
    virtual void dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event);

    void setCallBack(AccelCallBack callback) { _callBack = std::move(callback); }
    const kt::Vec3& getLastReading() const { return _lastReading; }

protected:
    float _magnification = 1.0f;
    kt::Vec3 _changeInterval{0.025f, 0, 0};
    kt::Vec3 _lastReading;
    AccelCallBack _callBack;
};
