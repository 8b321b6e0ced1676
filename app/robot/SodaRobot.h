#pragma once

#include "app/robot/GameRobot.h"

// Makes an ice-cream soda like a child: from the loading screen it taps play, picks the soda,
// picks a flavour machine (which one follows the run's seed), pours in holds of different
// lengths, picks an ice cream and builds it over the glass, and presses next.
class SodaRobot : public GameRobot {
protected:
    std::string food() const override { return "soda"; }
    bool playRound() override;
};
