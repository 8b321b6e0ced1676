#pragma once

#include <string>

#include "engine/platform/RobotPlayer.h"

// Random play on every screen (--autoplay monkey, --seed, --monkey-events N): leg after leg,
// it restarts the game, plays the real route to the next screen in turn through the drivers
// and fires a batch of random events there. After every event a scene must be on show; after
// each leg the clock must run and input must come back within 10 s. A fault logs one line
// with the seed and the event's number, and the run goes on; the robot fails at the end.
// Progress and the summary are log lines:
//   robot: monkey events=N screens=K faults=F max_input_off_s=X rss_start_mb=A rss_end_mb=B
class MonkeyRobot : public kt::RobotPlayer {
public:
    static constexpr long long kDefaultEvents = 2000;
    static constexpr int kEventsPerLeg = 250;
    // Input may stay off this long at most.
    static constexpr double kLongestInputOff = 10;

    // That many events; 0: --monkey-events, or the default.
    explicit MonkeyRobot(long long events = 0) : _events(events) {}

    bool play(kt::Harness& harness, const std::string& shotsPath) override;

private:
    long long _events;
};

// The resident memory of this process, in megabytes (0 where it cannot be read).
double residentMegabytes();
