// Each soda step's driver (what the robot and the bench play) plays the real screen to its
// end; the soda robot makes a whole soda from launch.
#include <algorithm>
#include <filesystem>

#include "SodaScreenTest.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "app/robot/RobotPlayers.h"
#include "engine/platform/RobotPlayer.h"
#include "game/soda/SodaAddCreamLayer.h"
#include "game/soda/SodaChooseLayer.h"
#include "game/soda/SodaFallLayer.h"

namespace {

// Shared by the three step tests below. It has static storage, so the recorder can append to it
// without capturing anything, and each of those tests clears it before playing.
std::vector<std::string> labels;
const ScreenDriver::Moment record = [](const std::string& label, const auto&) {
    labels.push_back(label);
};

class SodaChooseDriverTest : public SodaScreenTest<SodaChooseLayer> {};

// Index 9 is both the machine the driver is told to pick and the entry of getAllFlavor() that must
// be stored afterwards.
TEST_F(SodaChooseDriverTest, PicksAMachineOutOfViewAndHandsOverToPouring) {
    labels.clear();
    EXPECT_TRUE(SodaChooseDriver(harness(), 9).play(record));
    EXPECT_EQ(SodaFoodData::getFlavor(), SodaFoodData::getAllFlavor()[9]);
    EXPECT_EQ(labels, (std::vector<std::string>{"machines", "chosen"}));
}

class SodaFallDriverTest : public SodaScreenTest<SodaFallLayer> {};

TEST_F(SodaFallDriverTest, FillsTheGlassInHoldsAndReachesTheCreamStep) {
    labels.clear();
    // Playing goes on into the cream step, which can release this screen. The extra reference
    // keeps it alive so that isFull() can still be asked afterwards.
    kt::RefPtr<SodaFallLayer> played(screen);
    EXPECT_TRUE(SodaFallDriver(harness()).play(record));
    EXPECT_TRUE(played->isFull());
    EXPECT_EQ(labels, (std::vector<std::string>{"pouring", "ice", "full"}));
}

class SodaAddCreamDriverTest : public SodaScreenTest<SodaAddCreamLayer> {};

TEST_F(SodaAddCreamDriverTest, BuildsTheCreamAndPressesNext) {
    labels.clear();
    // The 2 is the cream to pick and must come back as the saved cream index.
    EXPECT_TRUE(SodaAddCreamDriver(harness(), 2).play(record));
    EXPECT_EQ(screen->getCompletions(), 1);
    EXPECT_EQ(SodaFoodData::getIcecreamIndex(), 2);
    EXPECT_EQ(labels, (std::vector<std::string>{"shelf", "cream", "done"}));
    // Next opens the decoration step under a white fade.
    EXPECT_TRUE(harness().waitFor(
        [&] { return !harness().getTraceFacts("screen SodaDecorationLayer").empty(); }, 2.0));
}

class SodaRobotTest : public GameTest {};

TEST_F(SodaRobotTest, MakesASodaFromLaunchWithTheSeedsFlavour) {
    namespace fs = std::filesystem;
    const fs::path shots = folder / "shots";
    // Registration comes before the lookup by name, and the assertion below stops the test before
    // a null robot would be played.
    registerRobotPlayers();
    auto robot = kt::createRobotPlayer("soda");
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(robot->play(harness(), shots.string()));

    // Compared whole and in order, so an extra, missing or repeated screen fails. ChooseLayer
    // comes twice because the round ends back where the soda was picked.
    const std::vector<std::string> expected{
        "screen LoadingLayer",        "screen HomeLayer",     "screen ChooseLayer",
        "screen SodaChooseLayer",     "screen SodaFallLayer", "screen SodaAddCreamLayer",
        "screen SodaDecorationLayer", "screen SodaEatLayer",  "screen ChooseLayer"};
    EXPECT_EQ(harness().getTraceFacts("screen "), expected);
    // The seed wraps round the twelve flavours: 17, for example, gives 17 % 12 = 5, the sixth one.
    EXPECT_EQ(SodaFoodData::getFlavor(), SodaFoodData::getAllFlavor()[seed % 12]);

    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(shots))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    // Each text may sit anywhere in a file name, so whatever the robot writes in front of the
    // screen and label does not matter.
    for (const char* ending :
         {"-SodaChooseLayer-chosen.png", "-SodaFallLayer-pouring.png", "-SodaFallLayer-ice.png",
          "-SodaAddCreamLayer-done.png", "-SodaDecorationLayer-lid.png",
          "-SodaDecorationLayer-decorated.png"})
        EXPECT_TRUE(std::any_of(written.begin(), written.end(), [&](const std::string& name) {
            return name.find(ending) != std::string::npos;
        })) << ending;
}

}  // namespace
