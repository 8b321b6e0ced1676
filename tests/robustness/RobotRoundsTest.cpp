// The robot's whole rounds on the real game: each ends back at the food choice with its log
// line, the soda's next round picks another flavour, and the robot without a name plays a
// round of each food.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/drivers/ScreenDriver.h"
#include "app/robot/BothFoodsRobot.h"
#include "app/robot/SodaRobot.h"
#include "game/SodaFoodData.h"
#include "tests/support/ScreenTest.h"

namespace {

class RobotRoundsTest : public GameTest {
protected:
    std::vector<std::string> roundLines() const {
        return harness().getTraceFacts("log robot: round complete");
    }
};

TEST_F(RobotRoundsTest, EachSodaRoundEndsAtTheChoiceWithAnotherFlavour) {
    SodaRobot robot;
    RobotShots shots;
    ASSERT_TRUE(robot.playWholeRound(harness(), shots, 0));
    const std::string first = SodaFoodData::getFlavor();
    EXPECT_EQ(ScreenDriver(harness()).currentScreen(), "ChooseLayer");
    ASSERT_TRUE(robot.playWholeRound(harness(), shots, 1)) << "the second round from the choice";
    EXPECT_NE(SodaFoodData::getFlavor(), first);
    EXPECT_EQ(roundLines(), (std::vector<std::string>{"log robot: round complete soda",
                                                      "log robot: round complete soda"}));
    EXPECT_EQ(ScreenDriver(harness()).currentScreen(), "ChooseLayer");
}

TEST_F(RobotRoundsTest, WithoutANameARoundOfEachFood) {
    BothFoodsRobot robot;
    ASSERT_TRUE(robot.play(harness(), {}));
    EXPECT_EQ(roundLines(), (std::vector<std::string>{"log robot: round complete popcorn",
                                                      "log robot: round complete soda"}));
    EXPECT_EQ(ScreenDriver(harness()).currentScreen(), "ChooseLayer");
}

}  // namespace
