#pragma once

#include "app/drivers/ScreenDriver.h"

// The screens before the making starts: the loading screen, the title screen's play button
// and the food choice.
class ShellDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kPlayButton = "btn_play";
    static constexpr const char* kPopcornChoice = "Popcorn";
    static constexpr const char* kSodaChoice = "Soda";

    // From launch: waits out the loading screen, taps play on the title screen and waits for
    // the food choice to settle. Marks each of the three screens once it has settled.
    bool reachChoice(const Moment& moment = {});
    // Picks popcorn and waits for the corn stripping step.
    bool choosePopcorn();
    // Picks the soda and waits for the flavour choice.
    bool chooseSoda();
};
