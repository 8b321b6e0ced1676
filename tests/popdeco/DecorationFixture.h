#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/drivers/PopcornDecorationDriver.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "framework/NodeHelper.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MultiSprite.h"
#include "framework/widgets/MyScollView.h"
#include "game/PopcornFoodData.h"
#include "game/popcorn/PopcornDecorationLayer.h"
#include "tests/support/ScreenTest.h"

// The real app, headless, opened straight on the popcorn decoration step in a physics scene
// (as the scooping step opens it), played through the step's driver, with its writable
// folder in a fresh temporary folder.
class DecorationTest : public ScreenTest<PopcornDecorationLayer> {
protected:
    DecorationTest() : ScreenTest(23) {
        writable = std::filesystem::temp_directory_path() /
                   ("vantorel-popdeco-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        ::setenv("GAME_WRITABLE_DIR", writable.c_str(), 1);
    }
    ~DecorationTest() override {
        std::filesystem::remove_all(writable);
        ::unsetenv("GAME_WRITABLE_DIR");
    }

    void SetUp() override {
        // Counting the icons asks the platform, as the game does.
        if (!SystemFunctionManager::getInstance()->getPlatformObject())
            SystemFunctionManager::getInstance()->setPlatformObject(
                std::make_unique<DesktopPlatform>());
        ScreenTest::SetUp();
    }

    PopcornDecorationDriver driver() { return PopcornDecorationDriver(harness()); }

    // The popcorn has fallen, the box and the bar are in and the player may start.
    void waitForIntro() { ASSERT_TRUE(driver().waitUntilReady()); }
    void chooseCategory(const std::string& category) {
        ASSERT_TRUE(driver().chooseCategory(category));
    }
    void tapItem(std::size_t i, double settle = 1.2) { ASSERT_TRUE(driver().tapItem(i, settle)); }

    kt::ui::CheckBox* categoryBox(const std::string& category) {
        return dynamic_cast<kt::ui::CheckBox*>(node(category));
    }
    kt::Rect worldRect(kt::Node* n) { return PopcornDecorationDriver::worldRect(n); }
    kt::Vec2 worldCentre(kt::Node* n) { return kt::Harness::centreOf(*n); }
    std::vector<kt::Node*> placed(const std::string& category) { return driver().placed(category); }
    Zub::MultiSprite* sticker(const std::string& category, std::size_t i = 0) {
        return driver().sticker(category, i);
    }
    kt::Vec2 insideBox(float dx = 0, float dy = 0) { return driver().insideBox(dx, dy); }

    std::size_t pieces() {
        std::size_t count = 0;
        for (kt::Node* child : screen->getEatContainer()->getChildren())
            if (child->getName() == "corn") ++count;
        return count;
    }
    int soundsPlayed(const std::string& path) {
        return soundRequests(kt::AudioRequestKind::PlayEffect, path);
    }

    std::filesystem::path writable;
};
