/*
 * Checks frame timing from the command-line option, through percentiles and formatted lines, to
 * whole headless runs. The first tests feed values straight to the parser and to kt::FrameTimes.
 * The last two launch a kt::Application with OneSceneGame as its delegate and advance it by hand
 * through the harness, then read the samples back from the application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/FrameTimes.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

// Each screen is a layer of its own class in a scene, as the game's are (named as the frame
// times spell them, so outside any namespace).
class FirstLayer : public kt::Node {};
class SecondLayer : public kt::Node {};

namespace {

TEST(FrameTimesTest, TheOptionTakesNoValue) {
    EXPECT_TRUE(kt::parseCommandLine({"--headless", "--frame-times"}).options.frameTimes);
    EXPECT_FALSE(kt::parseCommandLine({"--headless"}).options.frameTimes);
    EXPECT_NE(kt::parseCommandLine({"--frame-times=1"}).error.find("takes no value"),
              std::string::npos);
}

TEST(FrameTimesTest, PercentilesFollowTheNearestRank) {
    const std::vector<double> ten = {9, 1, 8, 2, 7, 3, 6, 4, 5, 10};
    // The input is unsorted, but ranks count from the smallest value: 50% of 10 is rank 5, and 95%
    // is 9.5, rounded up to rank 10. Percentile 0 gives the smallest value, and an empty list
    // gives 0 rather than failing.
    EXPECT_DOUBLE_EQ(kt::FrameTimes::percentile(ten, 50), 5);
    EXPECT_DOUBLE_EQ(kt::FrameTimes::percentile(ten, 95), 10);
    EXPECT_DOUBLE_EQ(kt::FrameTimes::percentile(ten, 0), 1);
    EXPECT_DOUBLE_EQ(kt::FrameTimes::percentile({4}, 95), 4);
    EXPECT_DOUBLE_EQ(kt::FrameTimes::percentile({}, 50), 0);
}

TEST(FrameTimesTest, LinesKeepTheOrderOfFirstAppearance) {
    kt::FrameTimes times;
    times.add("Home", 2);
    times.add("page-turn:Home>Choose", 8);
    times.add("Home", 4);
    // The argument is reported as copy_ms on both lines. Home holds 2 and 4, so p50 takes rank 1
    // (2.000) and p95 rounds 1.9 up to rank 2 (4.000).
    const auto lines = times.lines(0.25);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "frames Home n=2 p50_ms=2.000 p95_ms=4.000 max_ms=4.000 copy_ms=0.250");
    EXPECT_EQ(lines[1],
              "frames page-turn:Home>Choose n=1 p50_ms=8.000 p95_ms=8.000 max_ms=8.000 "
              "copy_ms=0.250");
}

kt::Scene* sceneWith(kt::Node* layer) {
    kt::Scene* scene = kt::Scene::create();
    scene->addChild(layer);
    return scene;
}

class OneSceneGame : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        kt::Director::getInstance()->runWithScene(sceneWith(kt::make<FirstLayer>()));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(FrameTimesTest, AHeadlessRunTimesEveryFrameByScreenAndTransition) {
    kt::LaunchOptions options;
    options.headless = true;
    options.seed = 3;
    options.width = 64;
    options.height = 96;
    options.frameTimes = true;
    OneSceneGame game;
    auto app = std::make_unique<kt::Application>(game, options);
    ASSERT_TRUE(app->launch());
    kt::Harness& harness = app->getHarness();
    kt::trace("screen FirstLayer");
    for (int i = 0; i < 3; ++i) harness.stepFrame();
    kt::Director::getInstance()->replaceScene(
        kt::TransitionPageTurn::create(0.5f, sceneWith(kt::make<SecondLayer>())));
    // One second outlasts the half-second page turn, so the transition is over before the next
    // screen is announced.
    harness.step(1.0);
    kt::trace("screen SecondLayer");
    harness.stepFrame();

    const auto counts = app->getFrameTimes().counts();
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].first, "FirstLayer");
    // A lower bound, because only the three frames stepped by hand are certain to belong here.
    EXPECT_GE(counts[0].second, 3u);
    EXPECT_EQ(counts[1].first, "page-turn:FirstLayer>SecondLayer");
    EXPECT_NEAR(double(counts[1].second), 30, 2) << "half a second at 60 frames a second";
    EXPECT_EQ(counts[2].first, "SecondLayer");
    app.reset();
}

TEST(FrameTimesTest, AHeadlessRunWithoutTheOptionDrawsNothing) {
    kt::LaunchOptions options;
    options.headless = true;
    options.seed = 3;
    OneSceneGame game;
    auto app = std::make_unique<kt::Application>(game, options);
    ASSERT_TRUE(app->launch());
    app->getHarness().step(0.1);
    // No samples at all is how the test tells that the frames went untimed.
    EXPECT_TRUE(app->getFrameTimes().empty());
    app.reset();
}

}  // namespace
