#pragma once

namespace kt {

// Device switches the game reaches for. The accelerometer is off until a screen turns it on;
// while off, readings from the platform are dropped.
class Device {
public:
    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();
    // How often the platform should read it, in seconds (a hint; 1/60 by default).
    static void setAccelerometerInterval(float seconds);
    static float getAccelerometerInterval();
};

}  // namespace kt
