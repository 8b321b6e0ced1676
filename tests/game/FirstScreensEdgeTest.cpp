// The first screens on scene files that lack a node: the rest of their intro still runs.
// And the food choice taken while a food is still flying in.
#include <filesystem>

#include "GameFixture.h"
#include "engine/scene/Node.h"
#include "framework/StudioLayer.h"
#include "game/FoodData.h"
#include "game/HomeLayer.h"
#include "game/LoadingLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

std::string sprite(const std::string& name, int x, int y) {
    return R"({"type": "Sprite", "name": ")" + name + R"(", "image": "hand.png", "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + "]}";
}

class IntroWithoutANodeTest : public ShellFixture {
protected:
    SceneFiles files;
};

TEST_F(IntroWithoutANodeTest, TheLogoStillJumpsInWhenTheLastFoodIsMissing) {
    std::filesystem::create_directories(files.folder / "loading");
    // Everything of the loading card except "food2", the food whose landing starts the logo.
    files.write("loading/LoadingLayer.csb",
                R"({"type": "Node", "name": "optionlayer", "size": [640, 960], "children": [)" +
                    sprite("food0", 236, 252) + "," + sprite("food3", 402, 274) + "," +
                    sprite("food1", 552, 256) + "," + sprite("logo", 320, 700) + "," +
                    sprite("loading", 392, 510) + "," + sprite("dian0", 416, 500) + "]}");
    LoadingLayer* loading = LoadingLayer::create();
    ASSERT_NE(loading, nullptr);
    scene->addChild(loading);
    kt::Node* logo = loading->getStudioLayer()->getNodeByName("logo");
    kt::Node* label = loading->getStudioLayer()->getNodeByName("loading");
    ASSERT_NE(logo, nullptr);
    run(1.4f);
    EXPECT_FALSE(logo->isVisible());
    // The logo comes at 1.5 s as if the food had landed, and is up 1 s later.
    run(0.4f);
    EXPECT_TRUE(logo->isVisible());
    run(0.8f);
    EXPECT_TRUE(logo->getPosition().fuzzyEquals({320, 700}, 0.5f));
    // Then the label and the dots, as usual.
    EXPECT_TRUE(label->isVisible());
    run(1.0f);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_TRUE(loading->getStudioLayer()->getNodeByName("dian0")->isVisible());
}

TEST_F(IntroWithoutANodeTest, TheHomeLogoStillBobsWithoutAPlayButton) {
    files.write("HomeLayer.csb", sprite("food0", 320, 462) + "," + sprite("logo", 320, 790));
    HomeLayer* home = HomeLayer::create();
    ASSERT_NE(home, nullptr);
    scene->addChild(home);
    kt::Node* logo = home->getStudioLayer()->getNodeByName("logo");
    ASSERT_NE(logo, nullptr);
    // The spin-in ends at 3.05 s; the bob that starts at 2.75 s is 10 points up at 3.65 s.
    run(3.65f);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_NEAR(logo->getPositionY(), 800, 1.0f);
    EXPECT_NEAR(logo->getPositionX(), 320, 0.01f);
    run(0.9f);
    EXPECT_NEAR(logo->getPositionY(), 790, 1.0f);
}

class ChoiceInFlightTest : public GameFixture {};

TEST_F(ChoiceInFlightTest, SodaTappedWhileFlyingInIsChosenAndLandsInTheCentre) {
    FoodData::setModuleName("Popcorn");
    reachChoice();
    // The soda starts 0.5 s after the entry and is still on its arc at 0.9 s.
    harness().step(0.9);
    kt::Node* soda = harness().findNode("Soda");
    ASSERT_NE(soda, nullptr);
    ASSERT_TRUE(soda->isVisible());
    ASSERT_FALSE(soda->getPosition().fuzzyEquals({468, 440}, 1.0f));
    ASSERT_TRUE(harness().tapNode("Soda"));
    harness().step(1.2);
    EXPECT_EQ(FoodData::getModuleName(), "Soda");
    // The jump wins over the rest of the arc: the soda rests at the screen's centre.
    const kt::Vec2 world = soda->getParent()->convertToWorldSpace(soda->getPosition());
    EXPECT_TRUE(world.fuzzyEquals({320, 480}, 0.5f)) << world.x << "," << world.y;
    EXPECT_NEAR(soda->getScale(), 1.25f, 1e-3f);
}

}  // namespace
