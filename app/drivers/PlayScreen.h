#pragma once

#include "app/drivers/ScreenDriver.h"
#include "engine/platform/Harness.h"

// Plays one screen through its driver: waits until the screen is on show, then plays it
// through. The one line a user of the drivers writes for each screen.
template <class Driver>
bool playScreen(kt::Harness& harness, const ScreenDriver::Moment& moment = {},
                double timeoutSeconds = 15) {
    Driver driver(harness);
    return driver.waitForScreen(Driver::kScreen, timeoutSeconds) && driver.play(moment);
}
