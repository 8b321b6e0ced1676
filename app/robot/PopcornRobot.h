#pragma once

#include "app/robot/GameRobot.h"

// Makes popcorn like a child: from the loading screen it waits for each screen, taps play,
// picks popcorn, and plays every popcorn screen the game has through its driver.
class PopcornRobot : public GameRobot {
protected:
    std::string food() const override { return "popcorn"; }
    bool playRound() override;
};
