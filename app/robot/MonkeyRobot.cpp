/*
 * Plays a long random session in legs and counts faults rather than stopping at the first one. A
 * leg brings the game to a screen through monkey_route, fires events from the one Monkey that
 * lives through the whole run, then checks that clock and input recover. InputWatch samples the
 * dispatcher between events and keeps the longest stretch without input for the summary. A game
 * that stops running ends the session early, and play returns true when no fault was counted.
 */
#include "app/robot/MonkeyRobot.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "app/drivers/ScreenDriver.h"
#include "app/robot/Monkey.h"
#include "app/robot/MonkeyRoute.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"

namespace {

constexpr long long kProgressEvery = 10000;

std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Follows how long input has been off, seen between events, on the game's clock: time in the
// background, where the game stands still, does not count.
double gameTime() { return kt::Director::getInstance()->getTotalTime(); }

class InputWatch {
public:
    void look() {
        const bool on = kt::Director::getInstance()->getEventDispatcher()->isEnabled();
        const double now = gameTime();
        if (on) {
            _offSince = -1;
        } else {
            // The first look that finds input off starts the stretch and later ones extend it: off
            // at 12.0 s and still off at 13.5 s makes 1.5 s. Changes between two looks go unseen.
            if (_offSince < 0) _offSince = now;
            _longest = std::max(_longest, now - _offSince);
        }
    }
    // Drops the open stretch but keeps the longest one, so time spent on the route to a screen is
    // not added to it.
    void forget() { _offSince = -1; }
    double longest() const { return _longest; }
    double current() const { return _offSince < 0 ? 0 : gameTime() - _offSince; }

private:
    // Negative while input was on at the last look or nothing has been seen yet.
    double _offSince = -1;
    double _longest = 0;
};

}  // namespace

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    // The first two fields are the total and the resident size, both in pages. With pages of 4096
    // bytes, 5000 resident pages give about 19.5 MB.
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool MonkeyRobot::play(kt::Harness& harness, const std::string&) {
    const kt::Application* app = kt::Application::getRunning();
    const unsigned seed = app ? app->getSeed() : 1;
    // The constructor's count comes first, then the command line's, then the default; 0 or less
    // passes on to the next.
    long long events = _events;
    if (events <= 0 && app) events = app->getOptions().monkeyEvents;
    if (events <= 0) events = kDefaultEvents;
    const std::vector<std::string>& screens = monkey_route::screens();
    kt::Director* director = kt::Director::getInstance();

    Monkey monkey(seed);
    InputWatch input;
    std::set<std::string> visited;
    long long fired = 0;
    int faults = 0;
    double rssStart = 0;
    const auto fault = [&](const std::string& what) {
        ++faults;
        kt::log("robot: monkey fault at event " + std::to_string(fired) + " (seed " +
                std::to_string(seed) + "): " + what + "; recent events:\n" + monkey.recentEvents());
    };

    for (long long leg = 0; fired < events; ++leg) {
        // The seed picks the first screen and each leg moves on by one, wrapping round. With 15
        // screens, seed 7 and leg 10 give 17 % 15 = 2, the third name.
        const std::string& screen = screens[(seed + leg) % screens.size()];
        if (leg > 0) monkey_route::restart(harness);
        input.forget();
        if (!monkey_route::reach(harness, screen, seed + unsigned(leg))) {
            fault("the route to " + screen + " did not get there");
            if (!harness.isRunning()) break;
            continue;
        }
        visited.insert(screen);
        kt::log("robot: monkey leg " + std::to_string(leg) + " on " + screen + " from event " +
                std::to_string(fired));
        // Taken once, on the first screen reached, so what the first route loads is part of the
        // starting figure.
        if (rssStart == 0) rssStart = residentMegabytes();
        for (int i = 0; i < kEventsPerLeg && fired < events; ++i) {
            const std::string what = monkey.fire(harness);
            // Counted before the checks, so a fault carries the number of the event just fired,
            // starting from 1.
            ++fired;
            if (!harness.isRunning()) break;
            if (!harness.getRunningScene()) fault("no scene on show after " + what);
            input.look();
            if (fired % kProgressEvery == 0)
                kt::log("robot: monkey " + std::to_string(fired) + " events, " +
                        format("%.0f MB", residentMegabytes()));
        }
        if (!harness.isRunning()) {
            fault("the game ended by itself on " + ScreenDriver(harness).currentScreen());
            break;
        }
        // Left alone, the clock goes on and input comes back.
        harness.enterForeground();
        harness.tilt(0, 0, -1);
        const double gameTime = director->getTotalTime();
        harness.step(3);
        if (director->getTotalTime() < gameTime + 2.9)
            fault("the game clock stands still on " + ScreenDriver(harness).currentScreen());
        // Time already spent without input counts towards the limit: after 4 s off the wait is 6
        // s, and after 12 s it is 0 rather than negative.
        const double offBefore = input.current();
        if (!harness.waitFor([&] { return director->getEventDispatcher()->isEnabled(); },
                             std::max(0.0, kLongestInputOff - offBefore)))
            fault("input stayed off for more than 10 s on " +
                  ScreenDriver(harness).currentScreen());
        // Brings the wait above into the longest stretch, or closes the stretch if input is back.
        input.look();
    }
    kt::log("robot: monkey events=" + std::to_string(fired) +
            " screens=" + std::to_string(visited.size()) + " faults=" + std::to_string(faults) +
            format(" max_input_off_s=%.1f", input.longest()) +
            format(" rss_start_mb=%.0f", rssStart) +
            format(" rss_end_mb=%.0f", residentMegabytes()));
    return faults == 0;
}
