#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kt {

// How the app was asked to run, from its command line.
struct LaunchOptions {
    bool headless = false;          // no display, no sound device, fixed time step
    std::string eventsPath;         // a timed script of input events to play
    bool trace = false;             // print the trace on stdout
    std::optional<double> seconds;  // stop after this much time
    std::string screenshotPath;     // PNG of the last frame
    int width = 640;                // the device frame in pixels
    int height = 960;
    bool sizeGiven = false;        // --size was on the command line
    std::optional<unsigned> seed;  // empty: the clock
    bool autoplay = false;         // a robot player plays
    std::string autoplayName;      // which one (empty: the first registered)
    std::string shotsPath;         // where the robot writes its screenshots
    int rounds = 1;                // how many times the robot plays its round
    long long monkeyEvents = 0;    // the monkey robot's random events (0: its own default)
    bool parentGate = true;        // the grown-up check before anything leaves the game
    bool mute = false;             // start with music and effects off
    bool frameTimes = false;       // draw and time every frame, report them per screen at the end
    bool fullRedraw = false;       // draw every frame whole (no damage tracking)
    bool checkDamage = false;      // draw every frame both ways and compare them
};

struct CommandLine {
    LaunchOptions options;
    bool helpRequested = false;
    std::string error;  // empty when the command line is good
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
CommandLine parseCommandLine(int argc, const char* const* argv);
const char* commandLineUsage();

// The limits of --size, in pixels per side.
constexpr int kMinFrameSide = 16;
constexpr int kMaxFrameSide = 8192;
// The limits of --rounds and --monkey-events.
constexpr int kMaxRounds = 10000;
constexpr long long kMaxMonkeyEvents = 1000000000;

}  // namespace kt
