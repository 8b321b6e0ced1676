#pragma once

#include <string>

#include "engine/platform/RobotPlayer.h"

namespace kt {
class Harness;
}  // namespace kt

// What every robot player of the game shares: it plays the screens through their drivers
// (app/drivers/) and writes numbered screenshots named after the screen they show.
class GameRobot : public kt::RobotPlayer {
public:
    bool play(kt::Harness& harness, const std::string& shotsPath) override;

protected:
    // The round itself; false as soon as something the robot waits for does not happen.
    virtual bool playRound() = 0;

    kt::Harness& harness() { return *_harness; }

    // Writes "NN-Screen.png" (or "NN-Screen-label.png") when screenshots were asked for.
    void shot(const std::string& label = {});

private:
    kt::Harness* _harness = nullptr;
    std::string _shotsPath;
    int _shotNumber = 0;
};
