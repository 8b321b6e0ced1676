// Both robot rounds drawn frame by frame with damage tracking, each frame compared with the same
// frame drawn whole: not one pixel may differ, on any screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/robot/BothFoodsRobot.h"
#include "tests/support/ScreenTest.h"

namespace {

class DamageRoundsTest : public GameTest {
protected:
    void adjust(kt::LaunchOptions& options) override {
        options.checkDamage = true;
        // Small, so that drawing every frame twice stays quick; the tiles are the same size.
        options.width = 240;
        options.height = 360;
    }
};

TEST_F(DamageRoundsTest, PartialRedrawsMatchWholeOnesThroughBothRounds) {
    BothFoodsRobot robot;
    ASSERT_TRUE(robot.play(harness(), {}));
    EXPECT_EQ(harness().getTraceFacts("log robot: round complete").size(), 2u);
    EXPECT_GT(app->getDamageCheckedFrames(), 5000);
    EXPECT_EQ(app->getDamageDifferingFrames(), 0);
    for (const std::string& line : harness().getTraceFacts("log damage differs"))
        ADD_FAILURE() << line;
}

}  // namespace
