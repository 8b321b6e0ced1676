/*
 * Starts whole runs through kt::runApplication to check that --autoplay finds a robot registered
 * by name, lets it play, and turns its answer into the exit code: 0 when play() returns true, 1
 * when it returns false.
 */
#include "PlatformFixture.h"
#include "engine/platform/RobotPlayer.h"

namespace {

// Taps the button until it has been heard twice, as a robot player would.
class TappingRobot : public kt::RobotPlayer {
public:
    bool play(kt::Harness& harness, const std::string& shotsPath) override {
        shots = shotsPath;
        harness.step(0.1);
        // A missing node makes tapNode false, which skips the second tap and becomes the result.
        return harness.tapNode("button") && harness.tapNode("button");
    }
    // Static, because the registered factory makes the robot and the test holds no pointer to it.
    static inline std::string shots;
};

TEST(RobotPlayerTest, AutoplayHandsTheHarnessToTheNamedRobot) {
    kt::registerRobotPlayer("tapper", [] { return std::make_unique<TappingRobot>(); });
    TouchLog log;
    SceneDelegate delegate;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("button", {0, 0}, {100, 100}, log));
    };
    const char* argv[] = {"vantorel", "--headless", "--autoplay", "tapper", "--shots", "out"};
    EXPECT_EQ(kt::runApplication(delegate, 6, const_cast<char**>(argv)), 0);
    EXPECT_EQ(log.count("ended"), 2);
    EXPECT_EQ(TappingRobot::shots, "out");
}

TEST(RobotPlayerTest, ARobotThatCannotFinishFailsTheRun) {
    kt::registerRobotPlayer("tapper", [] { return std::make_unique<TappingRobot>(); });
    SceneDelegate delegate;  // no button to tap
    const char* argv[] = {"vantorel", "--headless", "--autoplay", "tapper"};
    EXPECT_EQ(kt::runApplication(delegate, 4, const_cast<char**>(argv)), 1);
}

}  // namespace
