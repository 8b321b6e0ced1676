#pragma once

#include "engine/input/Event.h"

namespace kt {

// One accelerometer reading, in units of gravity.
// The timestamp is game time in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acceleration)
        : Event(Type::ACCELERATION), _acceleration(acceleration) {}

    const Acceleration& getAcceleration() const { return _acceleration; }
    Acceleration* getAccelerationData() { return &_acceleration; }

private:
    Acceleration _acceleration;
};

}  // namespace kt
