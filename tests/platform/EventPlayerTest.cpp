/*
 * Plays event scripts against an app and checks when things happen, when the run ends and whether
 * it counts as a success. A script is parsed first, then an EventPlayer drives the app's harness
 * through it, and the tests read the app's clock, its trace and the delegate's counters. The later
 * tests go through runApplication instead, from command line to exit code.
 */
#include <cstdio>
#include <fstream>

#include "PlatformFixture.h"
#include "engine/platform/EventPlayer.h"

namespace {

using kt::Vec2;

class EventPlayerTest : public PlatformTest {
protected:
    // Needs launch() first, since it takes the harness from the app. A script that does not parse
    // fails the test here, while the returned value tells whether its events could be carried out.
    bool play(const std::string& text) {
        script = kt::parseEventScript(text, "test.txt");
        EXPECT_EQ(script.error, "");
        kt::EventPlayer player(app->getHarness(), script, "test.txt");
        return player.play();
    }
    kt::EventScript script;
};

TEST_F(EventPlayerTest, EventsHappenAtTheirTimesAndTheRunLingersTwoSeconds) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("button", {200, 400}, {100, 100}, log));
    };
    launch();
    EXPECT_TRUE(
        play("0.5 tap-node button\n"
             "1.0 drag 210 410 260 460 0.5\n"
             "1.25 dump button\n"));
    EXPECT_NEAR(app->getTime(), 1.5 + 2.0, 1e-3) << "the last gesture ends at 1.5 s";
    EXPECT_EQ(log.count("began"), 2);
    EXPECT_EQ(log.count("ended"), 2);
    // The tap lands on the node's centre: corner (200, 400) plus half of its 100 by 100 size.
    EXPECT_EQ(log.locations[0], Vec2(250, 450));
    EXPECT_EQ(log.locations.back(), Vec2(260, 460));

    const auto dumps = app->getHarness().getTraceFacts("node button");
    ASSERT_EQ(dumps.size(), 1u);
    bool dumpedAtItsTime = false;
    // The facts above come without their time, so the raw trace is searched for a line that starts
    // with the stamp. The dump falls in the middle of the drag, which must not delay it.
    for (const auto& line : app->getTrace())
        dumpedAtItsTime |= line.rfind("t=1.250 node button", 0) == 0;
    EXPECT_TRUE(dumpedAtItsTime);
}

TEST_F(EventPlayerTest, QuitEndsTheRunAtOnce) {
    launch();
    EXPECT_TRUE(play("0.25 quit\n5 tap 1 1\n"));
    // Quitting skips both the later tap and the two seconds of lingering.
    EXPECT_NEAR(app->getTime(), 0.25, 1e-3);
}

TEST_F(EventPlayerTest, TheSecondsLimitCutsTheScriptShort) {
    kt::LaunchOptions options = headless();
    options.seconds = 1.0;
    launch(options);
    EXPECT_TRUE(play("0.5 tap 1 1\n3 tap 1 1\n"));
    EXPECT_NEAR(app->getTime(), 1.0, 1e-3);
}

TEST_F(EventPlayerTest, AnEventThatCannotBeCarriedOutFailsTheRunWithItsLine) {
    launch();
    // The script is well formed; that the node is missing can only be found out while playing. The
    // clock then ends at 0.2 + 2 s, as after a run without failures.
    EXPECT_FALSE(play("0.1 tap 5 5\n0.2 tap-node nobody\n"));
    const auto logs = app->getHarness().getTraceFacts("log test.txt:2:");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "log test.txt:2: tap-node: no node named 'nobody' in the running scene");
    EXPECT_NEAR(app->getTime(), 2.2, 1e-3) << "the rest of the script still plays";
}

TEST_F(EventPlayerTest, BackgroundAndForegroundFromTheScript) {
    launch();
    EXPECT_TRUE(play("1 background\n2 foreground\n"));
    EXPECT_EQ(delegate.backgrounds, 1);
    EXPECT_EQ(delegate.foregrounds, 1);
    // The last event is at 2 s and the run lingers to 4 s, of which the second between the two
    // events is not game time.
    EXPECT_NEAR(kt::Director::getInstance()->getTotalTime(), 4.0 - 1.0, 1e-3)
        << "a second in the background is a second without game time";
}

// The command line end to end: a bad event file stops the app before it starts.
TEST(RunApplicationTest, AMalformedEventFileFailsWithFileLineAndReason) {
    const std::string path = ::testing::TempDir() + "bad_events.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // app reads it.
    std::ofstream(path) << "# a script\n0.5 tap 100 100\n1.0 tap-node\n";
    SceneDelegate delegate;
    const char* argv[] = {"vantorel", "--headless", "--events", path.c_str()};
    ::testing::internal::CaptureStderr();
    const int code = kt::runApplication(delegate, 4, const_cast<char**>(argv));
    const std::string error = ::testing::internal::GetCapturedStderr();
    // Exit code 2 stands for input refused before the start, here and for the unknown robot below.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(error, "vantorel: " + path + ":3: tap-node wants NAME\n");
    EXPECT_EQ(delegate.scene, nullptr) << "the game never started";
}

TEST(RunApplicationTest, AGoodRunExitsCleanly) {
    SceneDelegate delegate;
    const char* argv[] = {"vantorel", "--headless", "--seconds", "0.5", "--seed", "3"};
    EXPECT_EQ(kt::runApplication(delegate, 6, const_cast<char**>(argv)), 0);
    // Having a scene shows that the game did start, in contrast to the malformed file above.
    EXPECT_NE(delegate.scene, nullptr);
}

TEST(RunApplicationTest, AnUnknownRobotIsABadCommandLine) {
    SceneDelegate delegate;
    const char* argv[] = {"vantorel", "--headless", "--autoplay", "nobody"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kt::runApplication(delegate, 4, const_cast<char**>(argv)), 2);
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("no robot player named 'nobody'"), std::string::npos) << error;
}

}  // namespace
