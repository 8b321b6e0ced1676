// Random play on every screen a player can reach: taps, drags and rubs at random points and
// at the screen's named nodes, the back key, dialog answers, tilts, background and foreground.
// The game must not crash, must keep a scene on show and must keep its clock going.
//
// A failure prints its seed; to replay one run with every event printed:
//   GAME_MONKEY_SEED=N GAME_MONKEY_VERBOSE=1 robustness_tests --gtest_filter='*SCREEN*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kEventsPerScreen = 300;
// Screens left by themselves (the loading screen hands over after a few seconds) or by a
// lucky tap are reached again from launch, this many times at most.
constexpr int kMostReturns = 12;
const char* const kDialogButtons[] = {"btn_yes", "btn_no", "btn_ok", "btn_close"};

std::optional<unsigned> seedFromEnvironment() {
    const char* text = std::getenv("GAME_MONKEY_SEED");
    if (!text || !*text) return std::nullopt;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

void collectNames(const kt::Node* node, std::vector<std::string>& names) {
    if (!node->getName().empty()) names.push_back(node->getName());
    for (const kt::Node* child : node->getChildren()) collectNames(child, names);
}

// One random player on one run of the game.
class Monkey {
public:
    Monkey(unsigned seed, bool verbose) : _random(seed), _verbose(verbose) {}

    // Fires one random event and returns what it was.
    std::string fire(GameRun& run) {
        kt::Harness& harness = run.harness();
        const int kind = pick(100);
        std::string what;
        if (kind < 18) {
            const kt::Vec2 at = point();
            what = "tap " + text(at);
            harness.tap(at);
        } else if (kind < 38) {
            const std::string name = nodeName(harness);
            what = "tap node " + name;
            if (!name.empty()) harness.tapNode(name);
        } else if (kind < 46) {
            const kt::Vec2 from = point(), to = point();
            const double seconds = between(0.05, 0.8);
            what = "drag " + text(from) + " -> " + text(to) + " " + std::to_string(seconds) + "s";
            harness.drag(from, to, seconds);
        } else if (kind < 56) {
            const std::string name = nodeName(harness);
            const kt::Vec2 to = point();
            const double seconds = between(0.1, 1.0);
            what = "drag node " + name + " -> " + text(to) + " " + std::to_string(seconds) + "s";
            if (!name.empty()) harness.dragNode(name, to, seconds);
        } else if (kind < 61) {
            const kt::Vec2 at = point();
            const double seconds = between(0.2, 1.5);
            what = "rub " + text(at) + " " + std::to_string(seconds) + "s";
            harness.rub(at, seconds);
        } else if (kind < 68) {
            const std::string name = nodeName(harness);
            const double seconds = between(0.2, 2.0);
            what = "rub node " + name + " " + std::to_string(seconds) + "s";
            if (!name.empty()) harness.rubNode(name, seconds);
        } else if (kind < 74) {
            what = "back";
            harness.pressBack();
            harness.stepFrame();
        } else if (kind < 82) {
            what = "answer " + answerDialog(harness);
        } else if (kind < 87) {
            const float x = float(between(-1.5, 1.5)), y = float(between(-1.5, 1.5));
            what = "tilt " + text({x, y});
            harness.tilt(x, y, -1);
            harness.step(between(0.1, 1.0));
        } else if (kind < 90) {
            const double away = between(0.0, 2.0);
            const kt::Vec2 at = point();
            what = "background " + std::to_string(away) + "s, tap " + text(at) + ", foreground";
            harness.enterBackground();
            harness.step(away / 2);
            harness.tap(at);  // a touch that arrives while away must do no harm
            harness.step(away / 2);
            harness.enterForeground();
            harness.stepFrame();
        } else if (kind < 95) {
            what = "two fingers";
            twoFingers(harness);
        } else {
            const double seconds = between(0.0, 1.5);
            what = "wait " + std::to_string(seconds) + "s";
            harness.step(seconds);
        }
        remember(what);
        return what;
    }

    std::string recentEvents() const {
        std::string all;
        for (const std::string& event : _recent) all += "  " + event + "\n";
        return all;
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(_random); }
    double between(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(_random);
    }

    // Anywhere on the visible area, and now and then a little outside it.
    kt::Vec2 point() {
        const kt::Director* director = kt::Director::getInstance();
        const kt::Vec2 origin = director->getVisibleOrigin();
        const kt::Size size = director->getVisibleSize();
        return {origin.x + float(between(-0.1, 1.1)) * size.width,
                origin.y + float(between(-0.1, 1.1)) * size.height};
    }

    std::string nodeName(kt::Harness& harness) {
        std::vector<std::string> names;
        if (const kt::Scene* scene = harness.getRunningScene()) collectNames(scene, names);
        return names.empty() ? std::string() : names[pick(int(names.size()))];
    }

    std::string answerDialog(kt::Harness& harness) {
        std::vector<std::string> open;
        for (const char* name : kDialogButtons)
            if (harness.findNode(name)) open.push_back(name);
        if (open.empty()) {
            harness.stepFrame();
            return "(no dialog)";
        }
        const std::string name = open[pick(int(open.size()))];
        // The dialog opens with an animation; answer at some moment of it or after.
        harness.step(between(0.0, 1.0));
        harness.tapNode(name);
        return name;
    }

    void twoFingers(kt::Harness& harness) {
        kt::Vec2 first = point(), second = point();
        harness.touchDown(0, first);
        harness.touchDown(1, second);
        const int frames = 1 + pick(30);
        for (int i = 0; i < frames && harness.isRunning(); ++i) {
            first = first + kt::Vec2{float(between(-20, 20)), float(between(-20, 20))};
            second = second + kt::Vec2{float(between(-20, 20)), float(between(-20, 20))};
            harness.touchMove(0, first);
            harness.touchMove(1, second);
            harness.stepFrame();
        }
        // Either finger may lift first.
        if (pick(2)) {
            harness.touchUp(1, second);
            harness.touchUp(0, first);
        } else {
            harness.touchUp(0, first);
            harness.touchUp(1, second);
        }
        harness.stepFrame();
    }

    static std::string text(kt::Vec2 at) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "(%.1f,%.1f)", at.x, at.y);
        return buffer;
    }

    void remember(const std::string& event) {
        _recent.push_back(event);
        if (_recent.size() > 25) _recent.pop_front();
        if (_verbose) std::printf("monkey: %s\n", event.c_str());
    }

    std::mt19937 _random;
    bool _verbose;
    std::deque<std::string> _recent;
};

class MonkeyTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MonkeyTest, RandomPlayKeepsTheGameRunning) {
    const std::string screen = playableScreens()[GetParam()];
    const unsigned seed = seedFromEnvironment().value_or(7919u * (GetParam() + 1));
    const bool verbose = std::getenv("GAME_MONKEY_VERBOSE") != nullptr;
    // Printed first, so that even a sanitizer abort leaves the seed in the test's output.
    std::printf("monkey: screen %s seed %u (replay with GAME_MONKEY_SEED=%u)\n", screen.c_str(),
                seed, seed);
    std::fflush(stdout);
    SCOPED_TRACE("monkey seed " + std::to_string(seed) + " on " + screen);

    int launches = 0;
    std::unique_ptr<GameRun> run;
    auto relaunch = [&]() -> Route {
        run.reset();
        run = std::make_unique<GameRun>(seed + unsigned(launches++));
        if (!run->launched()) return {false, {}};
        return reachScreen(*run, screen);
    };
    const Route first = relaunch();
    if (!first.reached && !first.whyNot.empty()) {
        GTEST_SKIP() << screen << ": " << first.whyNot;
    }
    ASSERT_TRUE(first.reached) << "the way to " << screen << " is there but it never came; "
                               << "stopped on '" << run->screen() << "'";

    Monkey monkey(seed, verbose);
    int returns = 0;
    for (int event = 0; event < kEventsPerScreen; ++event) {
        std::string last = run->screen();
        if (!run->harness().isRunning()) {
            // Only the home screen's exit question may end the game.
            ASSERT_EQ(last, "HomeLayer") << "the game ended by itself after:\n"
                                         << monkey.recentEvents();
            ASSERT_TRUE(relaunch().reached) << "relaunch " << launches;
        } else if (last != screen && returns < kMostReturns) {
            ++returns;
            ASSERT_TRUE(relaunch().reached) << "relaunch " << launches;
        }
        const std::string what = monkey.fire(*run);
        ASSERT_TRUE(run->harness().getRunningScene() != nullptr || !run->harness().isRunning())
            << "no scene on show after event " << event << " (" << what << "), recent events:\n"
            << monkey.recentEvents();
    }
    // Left alone, the game's clock goes on and the screen takes touches again. An exit the
    // monkey asked for on the home screen may still be on its way: then once more, relaunched.
    kt::Director* director = kt::Director::getInstance();
    for (int attempt = 0;; ++attempt) {
        kt::Harness& harness = run->harness();
        if (harness.isRunning()) {
            harness.enterForeground();
            harness.tilt(0, 0, -1);
            const double gameTime = director->getTotalTime();
            harness.step(3);
            if (harness.isRunning()) {
                EXPECT_GT(director->getTotalTime(), gameTime + 2.9)
                    << "the game clock stands still after:\n"
                    << monkey.recentEvents();
                break;
            }
        }
        ASSERT_EQ(run->screen(), "HomeLayer") << "the game ended by itself after:\n"
                                              << monkey.recentEvents();
        ASSERT_LT(attempt, 1);
        ASSERT_TRUE(relaunch().reached);
    }
    kt::Harness& harness = run->harness();
    EXPECT_TRUE(harness.waitFor([&] { return director->getEventDispatcher()->isEnabled(); }, 10))
        << "input stayed off on " << run->screen() << " after:\n"
        << monkey.recentEvents();
    EXPECT_NE(harness.getRunningScene(), nullptr);
    std::printf("monkey: %d events, %d launches, ended on %s at t=%.1f s\n", kEventsPerScreen,
                launches, run->screen().c_str(), harness.getTime());
}

INSTANTIATE_TEST_SUITE_P(Screens, MonkeyTest,
                         ::testing::Range<std::size_t>(0, playableScreens().size()),
                         [](const auto& info) { return playableScreens()[info.param]; });

}  // namespace
