#include "app/robot/GameRobot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"

bool GameRobot::play(kt::Harness& harness, const std::string& shotsPath) {
    _harness = &harness;
    _shotsPath = shotsPath;
    _shotNumber = 0;
    if (!_shotsPath.empty()) {
        std::error_code error;
        std::filesystem::create_directories(_shotsPath, error);
        if (error) return fail("cannot make the screenshot folder " + _shotsPath);
    }
    const bool done = playRound();
    _harness = nullptr;
    return done;
}

std::string GameRobot::currentScreen() const {
    const auto screens = _harness->getTraceFacts("screen ");
    return screens.empty() ? std::string() : screens.back().substr(7);
}

bool GameRobot::waitForScreen(const std::string& screenClass, double timeoutSeconds) {
    if (harness().waitFor([&] { return currentScreen() == screenClass; }, timeoutSeconds))
        return true;
    return fail("screen " + screenClass + " did not come (still on " + currentScreen() + ")");
}

bool GameRobot::waitUntilStill(const std::string& name, double timeoutSeconds) {
    if (harness().waitFor(
            [&] {
                const kt::Node* node = findNode(name);
                return isShown(node) && isStill(node);
            },
            timeoutSeconds))
        return true;
    return fail("node " + name + " did not come to rest on " + currentScreen());
}

bool GameRobot::tapNode(const std::string& name) {
    const kt::Node* node = findNode(name);
    if (!isShown(node)) return fail("nothing to tap: " + name + " is not on screen");
    harness().tap(centreOf(node));
    return true;
}

kt::Node* GameRobot::findNode(const std::string& name) const { return _harness->findNode(name); }

bool GameRobot::isShown(const kt::Node* node) {
    if (!node) return false;
    for (const kt::Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return node->getOpacity() > 0;
}

bool GameRobot::isStill(const kt::Node* node) {
    return node && node->getNumberOfRunningActions() == 0;
}

kt::Vec2 GameRobot::centreOf(const kt::Node* node) const {
    const kt::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void GameRobot::shot(const std::string& label) {
    if (_shotsPath.empty()) return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++_shotNumber);
    std::string name = std::string(number) + "-" + currentScreen();
    if (!label.empty()) name += "-" + label;
    const std::string path = (std::filesystem::path(_shotsPath) / (name + ".png")).string();
    if (!harness().screenshot(path)) kt::log("robot: could not write " + path);
}

bool GameRobot::fail(const std::string& why) {
    kt::log("robot: " + why);
    return false;
}
