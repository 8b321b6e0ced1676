#include "app/robot/GameRobot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/drivers/ScreenDriver.h"
#include "engine/base/Log.h"
#include "engine/platform/Harness.h"

bool GameRobot::play(kt::Harness& harness, const std::string& shotsPath) {
    _harness = &harness;
    _shotsPath = shotsPath;
    _shotNumber = 0;
    if (!_shotsPath.empty()) {
        std::error_code error;
        std::filesystem::create_directories(_shotsPath, error);
        if (error) return ScreenDriver::fail("cannot make the screenshot folder " + _shotsPath);
    }
    const bool done = playRound();
    _harness = nullptr;
    return done;
}

void GameRobot::shot(const std::string& label) {
    if (_shotsPath.empty()) return;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++_shotNumber);
    std::string name = std::string(number) + "-" + ScreenDriver(harness()).currentScreen();
    if (!label.empty()) name += "-" + label;
    const std::string path = (std::filesystem::path(_shotsPath) / (name + ".png")).string();
    if (!harness().screenshot(path)) kt::log("robot: could not write " + path);
}
