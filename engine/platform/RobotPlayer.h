#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kt {

class Harness;

// A player that drives the whole app through the harness, as --autoplay NAME asks.
// The game layer registers its robots by name before the app runs.
class RobotPlayer {
public:
    virtual ~RobotPlayer() = default;
    // Plays until done, stepping frames through the harness. shotsPath is --shots (may be
    // empty). False when the robot could not finish: the app then exits with a failure.
    virtual bool play(Harness& harness, const std::string& shotsPath) = 0;
};

using RobotPlayerFactory = std::function<std::unique_ptr<RobotPlayer>()>;

// A second registration under a name replaces the first.
void registerRobotPlayer(const std::string& name, RobotPlayerFactory factory);
// Null for an unknown name; an empty name picks the first registered robot.
std::unique_ptr<RobotPlayer> createRobotPlayer(const std::string& name);
std::vector<std::string> getRobotPlayerNames();

}  // namespace kt
