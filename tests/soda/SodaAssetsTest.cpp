// Every picture the soda steps build from a flavour or a cream kind exists in the built tree.
#include <gtest/gtest.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/FilePathUtil.h"
#include "game/SodaFoodData.h"

namespace {

class SodaAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kt::Director::getInstance()->reset();
        files->setSearchPaths({std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
    }
    void TearDown() override {
        SodaFoodData::setFlavor("grape");
        files->setSearchPaths({});
        kt::Director::getInstance()->reset();
    }
    kt::FileUtils* files = kt::FileUtils::getInstance();
};

TEST_F(SodaAssetsTest, EveryFlavourHasItsLabelStreamAndSoda) {
    for (const std::string& flavour : SodaFoodData::getAllFlavor()) {
        SCOPED_TRACE(flavour);
        SodaFoodData::setFlavor(flavour);
        std::vector<std::string> paths = SodaFoodData::getInCupPath();
        paths.push_back("PNG/soda_make1/soda_machine_" + flavour + ".png");
        paths.push_back("PNG/fallsprite/" + flavour + "0.png");
        paths.push_back("PNG/fallsprite/" + flavour + "1.png");
        for (const std::string& path : paths) EXPECT_TRUE(files->isFileExist(path)) << path;
    }
}

}  // namespace

#include "SodaScreenTest.h"
#include "game/soda/SodaFallLayer.h"

namespace {

// The icon folder is counted through the platform, so this runs in the launched app.
class SodaCreamAssetsTest : public SodaScreenTest<SodaFallLayer> {};

// The strip offers icon i for kind i; each must have its topping picture.
TEST_F(SodaCreamAssetsTest, EveryCreamIconHasItsCream) {
    kt::FileUtils* files = kt::FileUtils::getInstance();
    const std::vector<std::string> icons = SodaFoodData::getIconPath("cream");
    EXPECT_GE(icons.size(), 6u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(files->isFileExist(icons[i])) << icons[i];
        const auto cream = SodaFoodData::getDecorationPath("cream", static_cast<int>(i));
        ASSERT_EQ(cream.size(), 1u);
        EXPECT_TRUE(files->isFileExist(cream[0])) << cream[0];
    }
}

}  // namespace
