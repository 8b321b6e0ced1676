#pragma once

#include <string>

#include "app/drivers/ScreenDriver.h"
#include "engine/platform/RobotPlayer.h"

namespace kt {
class Harness;
}  // namespace kt

// Where a run's screenshots go, numbered across every round the run plays.
struct RobotShots {
    std::string folder;  // empty: no screenshots
    int taken = 0;
};

// What every robot player of the game shares: it plays whole rounds of one food through the
// screens' drivers (app/drivers/), --rounds times, and writes numbered screenshots named after
// the screen they show. A round runs from launch (or the food choice) to the photo and back
// to the food choice, and ends with the log line "robot: round complete FOOD".
class GameRobot : public kt::RobotPlayer {
public:
    bool play(kt::Harness& harness, const std::string& shotsPath) override;

    // One whole round, round `round` (from 0) of the run; false (after a log line) as soon as
    // something the robot waits for does not happen.
    bool playWholeRound(kt::Harness& harness, RobotShots& shots, int round);

protected:
    // The food the round makes, as the log line names it.
    virtual std::string food() const = 0;
    // The round itself, up to the food's last screen (which leads back to the food choice).
    virtual bool playRound() = 0;
    // The rounds of one pass of the run: this robot's own round; a robot of both foods plays
    // one of each.
    virtual bool playPass(kt::Harness& harness, RobotShots& shots, int round);

    kt::Harness& harness() { return *_harness; }
    // The run's seed mixed with the round, so each round picks something else.
    unsigned roundSeed() const;
    // Up to the settled food choice: from launch the first time, at once when it is on show.
    bool reachChoice(const ScreenDriver::Moment& moment);

    // Writes "NN-Screen.png" (or "NN-Screen-label.png") when screenshots were asked for.
    void shot(const std::string& label = {});

private:
    kt::Harness* _harness = nullptr;
    RobotShots* _shots = nullptr;
    int _round = 0;
};
