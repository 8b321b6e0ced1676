#pragma once

#include "app/robot/GameRobot.h"
#include "app/robot/PopcornRobot.h"
#include "app/robot/SodaRobot.h"

// Both foods back to back, a round of popcorn and then a round of soda, each back to the food
// choice: what --autoplay without a name plays.
class BothFoodsRobot : public GameRobot {
protected:
    std::string food() const override { return "popcorn and soda"; }
    bool playRound() override { return false; }  // never called: each food plays its own
    bool playPass(kt::Harness& harness, RobotShots& shots, int round) override {
        return _popcorn.playWholeRound(harness, shots, round) &&
               _soda.playWholeRound(harness, shots, round);
    }

private:
    PopcornRobot _popcorn;
    SodaRobot _soda;
};
