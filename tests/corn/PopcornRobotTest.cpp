// The robot player on the real game, from launch: the same run as
// `vantorel --headless --autoplay popcorn --shots DIR --trace`.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/robot/RobotPlayers.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"
#include "engine/platform/RobotPlayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {

namespace fs = std::filesystem;

TEST(PopcornRobotTest, MakesPopcornFromLaunchWritingAShotOfEveryScreen) {
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path shots =
        fs::path(::testing::TempDir()) / ("popcorn-robot-shots-" + std::to_string(::getpid()));
    // Ids can be reused, and an old picture left here would upset the numbering checked below.
    fs::remove_all(shots);
    // The snapshot of the decorated box goes to a folder of the test's own.
    const fs::path writable =
        fs::path(::testing::TempDir()) / ("popcorn-robot-data-" + std::to_string(::getpid()));
    fs::remove_all(writable);
    ::setenv("GAME_WRITABLE_DIR", writable.c_str(), 1);
    // And the photos the robot keeps.
    const fs::path pictures =
        fs::path(::testing::TempDir()) / ("popcorn-robot-pictures-" + std::to_string(::getpid()));
    fs::remove_all(pictures);
    ::setenv("GAME_STORAGE_ROOT", pictures.c_str(), 1);
    // Has to precede createRobotPlayer, which looks the player up by name.
    registerRobotPlayers();

    AppDelegate delegate;
    kt::LaunchOptions options;
    options.headless = true;
    // A fixed seed, so that the random choices drawn from it repeat from run to run.
    options.seed = 11;
    kt::Application app(delegate, options);
    ASSERT_TRUE(app.launch());
    auto robot = kt::createRobotPlayer("popcorn");
    ASSERT_NE(robot, nullptr);
    kt::Harness& harness = app.getHarness();
    EXPECT_TRUE(robot->play(harness, shots.string()));

    const std::vector<std::string> expected{
        "screen LoadingLayer",          "screen HomeLayer",           "screen ChooseLayer",
        "screen PopcornStripCorn",      "screen PopcornMachineLayer", "screen PopcornScoopLayer",
        "screen PopcornDecorationLayer", "screen PopcornEatLayer", "screen ChooseLayer"};
    // Compares the whole list, so an extra, missing or swapped screen fails. The food choice
    // appears twice, as the run ends where the choice was made.
    EXPECT_EQ(harness.getTraceFacts("screen "), expected);
    // The box has been decorated: its snapshot is written and the eating step asked for.
    EXPECT_EQ(harness.getTraceFacts("robot: fileImage.png"),
              (std::vector<std::string>{"robot: fileImage.png written"}));

    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(shots))
        written.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. The two-digit prefix makes the order of names
    // the order of the shots, which the indexes below and the final numbering loop rely on.
    std::sort(written.begin(), written.end());
    // Stops the test before the four fixed indexes could reach past the end.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[0], "01-LoadingLayer.png");
    EXPECT_EQ(written[1], "02-HomeLayer.png");
    EXPECT_EQ(written[2], "03-ChooseLayer.png");
    EXPECT_EQ(written[3], "04-PopcornStripCorn.png");
    const auto shotOf = [&](const std::string& ending) {
        return std::any_of(written.begin(), written.end(), [&](const std::string& name) {
            // The strict comparison asks for something before the ending, such as the number, and
            // keeps the subtraction after it from wrapping on short names.
            return name.size() > ending.size() &&
                   name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
        });
    };
    EXPECT_TRUE(shotOf("-PopcornStripCorn-finale.png"));
    EXPECT_TRUE(shotOf("-PopcornMachineLayer-popping.png"));
    EXPECT_TRUE(shotOf("-PopcornScoopLayer-full.png"));
    EXPECT_TRUE(shotOf("-PopcornDecorationLayer-decorated.png"));
    EXPECT_TRUE(fs::exists(writable / "fileImage.png"));
    // Numbered in order, none missing.
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::stoi(written[i].substr(0, 2)), static_cast<int>(i + 1)) << written[i];

    app.shutdown();
    // The director is a single shared instance, so it is reset here to leave nothing of this run
    // to later tests in the process.
    kt::Director::getInstance()->reset();
    ::unsetenv("GAME_WRITABLE_DIR");
    ::unsetenv("GAME_STORAGE_ROOT");
    // The folders go last, after the files in them have been checked and the app has shut down.
    fs::remove_all(writable);
    fs::remove_all(pictures);
    fs::remove_all(shots);
}

}  // namespace
