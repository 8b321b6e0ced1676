/*
 * Runs the requested number of rounds and stops at the first that fails. Each pass goes through
 * playPass(), which a robot may override to chain several robots, and playWholeRound(), which
 * wraps the robot's own playRound() and then waits for the food choice to settle. The harness and
 * screenshot record are held just for the length of a round, so harness() may be used only inside
 * one.
 */
#include "app/robot/GameRobot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/drivers/ShellDriver.h"
#include "app/robot/MonkeyRobot.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"

namespace {
constexpr const char* kChoice = "ChooseLayer";
// From the last screen's way out to the food choice: a fade, and some to spare.
constexpr double kBackToChoice = 15;
}  // namespace

bool GameRobot::play(kt::Harness& harness, const std::string& shotsPath) {
    RobotShots shots{shotsPath};
    if (!shots.folder.empty()) {
        // The error code overload reports failure without throwing; a folder that already exists
        // is no error.
        std::error_code error;
        std::filesystem::create_directories(shots.folder, error);
        if (error) return ScreenDriver::fail("cannot make the screenshot folder " + shots.folder);
    }
    const kt::Application* app = kt::Application::getRunning();
    const int rounds = app ? app->getOptions().rounds : 1;
    for (int round = 0; round < rounds; ++round)
        if (!playPass(harness, shots, round)) return false;
    return true;
}

bool GameRobot::playPass(kt::Harness& harness, RobotShots& shots, int round) {
    return playWholeRound(harness, shots, round);
}

bool GameRobot::playWholeRound(kt::Harness& harness, RobotShots& shots, int round) {
    _harness = &harness;
    _shots = &shots;
    _round = round;
    // Success needs both the round and the return to the food choice; a failure skips the closing
    // shot and log lines but still clears the pointers below.
    bool done = playRound();
    if (done) {
        ShellDriver shell(harness);
        done = shell.waitForScreen(kChoice, kBackToChoice) &&
               shell.waitUntilStill(ShellDriver::kPopcornChoice, 8);
    }
    if (done) {
        shot("round" + std::to_string(round + 1));
        kt::log("robot: round complete " + food());
        // Adding 0.5 before the cast rounds to the nearest megabyte: 212.6 becomes 213.
        kt::log("robot: resident memory after round " + std::to_string(round + 1) + ": " +
                std::to_string(static_cast<int>(residentMegabytes() + 0.5)) + " MB");
    }
    _harness = nullptr;
    _shots = nullptr;
    return done;
}

unsigned GameRobot::roundSeed() const {
    const kt::Application* app = kt::Application::getRunning();
    // Round 0 uses the run's seed itself and each later round adds one, so the same seed repeats
    // the same sequence.
    return (app ? app->getSeed() : 0) + static_cast<unsigned>(_round);
}

bool GameRobot::reachChoice(const ScreenDriver::Moment& moment) {
    ShellDriver shell(harness());
    if (shell.currentScreen() != kChoice) return shell.reachChoice(moment);
    return shell.waitUntilStill(ShellDriver::kPopcornChoice, 8);
}

void GameRobot::shot(const std::string& label) {
    if (!_shots || _shots->folder.empty()) return;
    char number[16];
    // The counter lives in the shared RobotShots, so numbers run on across rounds and robots; a
    // first shot may be "01-ChooseLayer-round1.png".
    std::snprintf(number, sizeof number, "%02d", ++_shots->taken);
    std::string name = std::string(number) + "-" + ScreenDriver(harness()).currentScreen();
    if (!label.empty()) name += "-" + label;
    const std::string path = (std::filesystem::path(_shots->folder) / (name + ".png")).string();
    // A failed write is logged and the round goes on; its number stays used.
    if (!harness().screenshot(path)) kt::log("robot: could not write " + path);
}
