#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/platform/RobotPlayer.h"

namespace kt {
class Harness;
class Node;
}  // namespace kt

// What every robot player of the game shares: it watches the screen the way a child does
// (which screen is up, what is visible and has stopped moving), touches real scene nodes,
// and writes numbered screenshots named after the screen they show.
class GameRobot : public kt::RobotPlayer {
public:
    bool play(kt::Harness& harness, const std::string& shotsPath) override;

protected:
    // The round itself; false as soon as something the robot waits for does not happen.
    virtual bool playRound() = 0;

    kt::Harness& harness() { return *_harness; }

    // The class of the screen on show, from the trace ("screen NAME"); empty before the first.
    std::string currentScreen() const;
    // Waits until that screen has appeared.
    bool waitForScreen(const std::string& screenClass, double timeoutSeconds);
    // Waits until the node is on screen and none of its motions is running.
    bool waitUntilStill(const std::string& name, double timeoutSeconds);
    bool tapNode(const std::string& name);

    kt::Node* findNode(const std::string& name) const;
    static bool isShown(const kt::Node* node);
    static bool isStill(const kt::Node* node);
    kt::Vec2 centreOf(const kt::Node* node) const;

    // Writes "NN-Screen.png" (or "NN-Screen-label.png") when screenshots were asked for.
    void shot(const std::string& label = {});
    // Logs why the robot gave up and returns false.
    bool fail(const std::string& why);

private:
    kt::Harness* _harness = nullptr;
    std::string _shotsPath;
    int _shotNumber = 0;
};
