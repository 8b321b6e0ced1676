/*
 * Turns accelerometer events into reactions. The listener passes each reading to accelEvent, which
 * drops small changes, and dispatcherAccelEvent hands the rest to the callback or to a derived
 * class's override.
 */
#include "framework/components/AccleComponent.h"

#include <cmath>

#include "engine/input/EventListenerAcceleration.h"

DYN_IMPLEMENT_CLASS(AccleComponent)

kt::EventListener* AccleComponent::createLis() {
    auto* listener =
        kt::EventListenerAcceleration::create([this](kt::Acceleration* reading, kt::Event* event) {
            kt::RefPtr<AccleComponent> keep(this);  // a reaction may drop our owner
            accelEvent(reading, event);
        });
    registerSceneGraphListener(listener);
    return listener;
}

void AccleComponent::accelEvent(kt::Acceleration* acceleration, kt::Event* event) {
    const kt::Vec3 reading{static_cast<float>(acceleration->x), static_cast<float>(acceleration->y),
                           static_cast<float>(acceleration->z)};
    const kt::Vec3 change = _lastReading - reading;
    if (std::fabs(change.x) < _changeInterval.x || std::fabs(change.y) < _changeInterval.y ||
        !(std::fabs(change.z) > _changeInterval.z))
        return;
    // Dropped readings do not move the reference, so slow tilting adds up: with an x interval of
    // 0.025, x values of 0.01 and 0.02 after 0 are dropped and 0.03 gets past the x test.
    _lastReading = reading;
    dispatcherAccelEvent(acceleration, event);
}

void AccleComponent::dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event) {
    if (_callBack) _callBack(acceleration, event);
}
