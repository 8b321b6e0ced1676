// Random play on every screen a player can reach: the monkey robot's own route to the screen
// through the drivers, then its random events there (app/robot/Monkey.h). The game must not
// crash or end by itself, must keep a scene on show, must keep its clock going, and input must
// never stay off for more than 10 s. The big runs are scripts/soak's.
//
// A failure prints its seed; to replay one screen's run:
//   GAME_MONKEY_SEED=N robustness_tests --gtest_filter='*SCREEN*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/robot/Monkey.h"
#include "app/robot/MonkeyRobot.h"
#include "app/robot/MonkeyRoute.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/ScreenTest.h"

namespace {

constexpr int kEventsPerScreen = 120;

std::optional<unsigned> seedFromEnvironment() {
    const char* text = std::getenv("GAME_MONKEY_SEED");
    if (!text || !*text) return std::nullopt;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// Test names cannot hold '+'.
std::string testName(const std::string& screen) {
    std::string name = screen;
    std::replace(name.begin(), name.end(), '+', '_');
    return name;
}

class MonkeyTest : public GameTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        seed = seedFromEnvironment().value_or(7919u * unsigned(GetParam() + 1));
        GameTest::SetUp();
    }
};

TEST_P(MonkeyTest, RandomPlayKeepsTheGameRunning) {
    const std::string screen = monkey_route::screens()[GetParam()];
    // Printed first, so that even a sanitizer abort leaves the seed in the test's output.
    std::printf("monkey: screen %s seed %u (replay with GAME_MONKEY_SEED=%u)\n", screen.c_str(),
                seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("monkey seed " + std::to_string(seed) + " on " + screen);
    kt::Harness& h = harness();
    ASSERT_TRUE(monkey_route::reach(h, screen, seed)) << "the route to " << screen << " failed";

    kt::Director* director = kt::Director::getInstance();
    kt::EventDispatcher* dispatcher = director->getEventDispatcher();
    Monkey monkey(seed);
    double inputOffSince = -1;
    for (int event = 0; event < kEventsPerScreen; ++event) {
        const std::string what = monkey.fire(h);
        ASSERT_TRUE(h.isRunning()) << "the game ended by itself after:\n" << monkey.recentEvents();
        ASSERT_NE(h.getRunningScene(), nullptr)
            << "no scene on show after event " << event << " (" << what << "), recent events:\n"
            << monkey.recentEvents();
        if (dispatcher->isEnabled()) {
            inputOffSince = -1;
        } else {
            // On the game's clock: time in the background does not count.
            if (inputOffSince < 0) inputOffSince = director->getTotalTime();
            ASSERT_LE(director->getTotalTime() - inputOffSince, MonkeyRobot::kLongestInputOff)
                << "input off since t=" << inputOffSince << " after:\n"
                << monkey.recentEvents();
        }
    }
    // Left alone, the game's clock goes on and the screen takes touches again.
    h.enterForeground();
    h.tilt(0, 0, -1);
    const double gameTime = director->getTotalTime();
    h.step(3);
    EXPECT_GT(director->getTotalTime(), gameTime + 2.9) << "the game clock stands still after:\n"
                                                        << monkey.recentEvents();
    EXPECT_TRUE(h.waitFor([&] { return dispatcher->isEnabled(); }, 10))
        << "input stayed off after:\n"
        << monkey.recentEvents();
    EXPECT_NE(h.getRunningScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, MonkeyTest,
                         ::testing::Range<std::size_t>(0, monkey_route::screens().size()),
                         [](const auto& info) {
                             return testName(monkey_route::screens()[info.param]);
                         });

// The product's monkey player: legs on one screen after another in one process, the game
// restarted between them, and its summary line.
class MonkeyRobotTest : public GameTest {};

TEST_F(MonkeyRobotTest, PlaysEveryScreenInTurnAndSumsUp) {
    // Two legs, and the restart between them.
    MonkeyRobot robot(MonkeyRobot::kEventsPerLeg + 50);
    ASSERT_TRUE(robot.play(harness(), {}));
    bool summed = false;
    for (const std::string& fact : harness().getTraceFacts("log robot: monkey events="))
        summed = fact.find(" faults=0 ") != std::string::npos;
    EXPECT_TRUE(summed);
}

}  // namespace
