#pragma once

#include "engine/input/EventAcceleration.h"
#include "engine/input/EventListener.h"

#include <functional>

namespace kt {

// Hears accelerometer readings while the device's accelerometer is on (Device).
class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(Callback callback);
    bool init(Callback callback);

    Callback onAccelerationEvent;
};

}  // namespace kt
