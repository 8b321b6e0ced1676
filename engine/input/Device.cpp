/*
 * Holds the accelerometer switch and read interval as process-wide values behind static accessors.
 */
#include "engine/input/Device.h"

namespace kt {

namespace {
bool accelerometerEnabled = false;
float accelerometerInterval = 1.0f / 60;
}  // namespace

void Device::setAccelerometerEnabled(bool enabled) { accelerometerEnabled = enabled; }
bool Device::isAccelerometerEnabled() { return accelerometerEnabled; }
void Device::setAccelerometerInterval(float seconds) {
    // Zero and negative intervals are ignored, keeping the last good one.
    if (seconds > 0) accelerometerInterval = seconds;
}
float Device::getAccelerometerInterval() { return accelerometerInterval; }

}  // namespace kt
