/*
 * Turns acceleration readings into start and stop events by comparing them with a stored
 * reference. The first reading only sets the reference; after that a large jump replaces it and
 * reports a start, and a smaller one reports a stop. init also adds a touch child whose end event
 * sends the same start event with the current reference, then disables both components.
 */
#include "framework/components/ShakeComponent.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "framework/components/TouchNodeComponent.h"

DYN_IMPLEMENT_CLASS(ShakeComponent)

bool ShakeComponent::init() {
    if (!AccleComponent::init()) return false;
    _changeInterval = {0, 0, 0};
    TouchNodeComponent* tap = TouchNodeComponent::create();
    if (!tap) return false;
    tap->setSwallowTouches(false);
    addComponent(tap);
    tap->addListners(ComponentTouchEnd, [this](LQComponent* touch, OperateListner*) {
        touch->setEnabled(false);
        dispatcherEventWithData(shakeStart, DynAny(_shakeReference));
        setEnabled(false);
    });
    return true;
}

void ShakeComponent::dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event) {
    if (!isEnabled() || !getOwner()) return;
    const kt::Vec3 reading{static_cast<float>(acceleration->x), static_cast<float>(acceleration->y),
                           static_cast<float>(acceleration->z)};
    if (_firstReading) {
        _shakeReference = reading;
        _firstReading = false;
        return;
    }
    const kt::Vec3 jump = reading - _shakeReference;
    const float squared = jump.x * jump.x + jump.y * jump.y + jump.z * jump.z;
    // The squared length is compared, so no root is needed: a jump of 0.8 along one axis gives
    // 0.64 and counts, while 0.7 gives 0.49 and does not.
    if (squared > 0.6f) {
        char line[64];
        std::snprintf(line, sizeof line, "distance == %f", squared);
        kt::log(line);
        // After the first reading the reference moves only here, so slow drift adds up until it
        // counts as a jump.
        _shakeReference = reading;
        dispatcherEventWithData(shakeStart, DynAny(reading));
    } else {
        dispatcherEvent(shakeStop);
    }
}
