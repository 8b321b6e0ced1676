/*
 * Walks from the loading screen through the title to the food choice, then takes one of two ways
 * on. reachChoice() comes first, since the two choosing methods tap at once without waiting for
 * their button.
 */
#include "app/drivers/ShellDriver.h"

#include "engine/platform/Harness.h"

bool ShellDriver::reachChoice(const Moment& moment) {
    if (!waitForScreen("LoadingLayer", 10)) return false;
    harness().step(1.0);
    mark(moment);

    if (!waitForScreen("HomeLayer", 15)) return false;
    // The button need not be at rest here, unlike the popcorn choice below.
    if (!waitUntilShown(kPlayButton, 8)) return false;
    harness().step(1.0);
    mark(moment);
    if (!tapNode(kPlayButton)) return false;

    if (!waitForScreen("ChooseLayer", 10)) return false;
    if (!waitUntilStill(kPopcornChoice, 8)) return false;
    harness().step(0.5);
    mark(moment);
    return true;
}

bool ShellDriver::choosePopcorn() {
    return tapNode(kPopcornChoice) && waitForScreen("PopcornStripCorn", 15);
}

bool ShellDriver::chooseSoda() {
    return tapNode(kSodaChoice) && waitForScreen("SodaChooseLayer", 15);
}
