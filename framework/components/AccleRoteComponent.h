#pragma once

#include <string>

#include "framework/components/AccleComponent.h"

// Turns its owner with the device's sideways tilt, between the rotation it had at the first
// reading and the end rotation; reports reaching the end once, until it is tilted back.
class AccleRoteComponent : public AccleComponent {
    DYN_DECLARE_CLASS(AccleRoteComponent)

    static constexpr float kUnsetRote = -1e10f;

    AccleRoteComponent();
    virtual float getOriginalRote() const { return _originalRote; }
    virtual void setOriginalRote(float rotation) { _originalRote = rotation; }
    virtual float getEndRote() const { return _endRote; }
    virtual void setEndRote(float rotation) { _endRote = rotation; }
    virtual float getBackThreshold() const { return _backThreshold; }
    virtual void setBackThreshold(float degrees) { _backThreshold = degrees; }
    virtual void dispatcherRote(float rotation);
    void dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event) override;

    const std::string& getState() const { return _state; }
    bool isIncreasing() const { return _increasing == 1; }

protected:
    void dispatcherRoteIncreasing(float rotation, float old);
    void dispatcherRoteDecreasing(float rotation, float old);
    void reachEnd();

    float _originalRote = kUnsetRote;
    float _endRote = -55;
    float _backThreshold = 5;
    int _increasing = 1;
    std::string _state = ACCLE_ROTE_BACK;
};
