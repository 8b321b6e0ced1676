#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/drivers/SodaDecorationDriver.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "game/SodaFoodData.h"
#include "game/soda/SodaDecorationLayer.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDelegate.h"

// The real app, headless, opened straight on the soda decoration step (as the cream step
// opens it), played through the step's driver. The snapshot goes to a folder of the test's
// own. Before launch() a test may change the scene file (editScene) or add pictures
// (addPicture): those copies are found before the built ones.
class SodaDecorationTest : public AppTest {
protected:
    class Delegate : public TestDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            std::srand(seed);
            if (!SystemFunctionManager::getInstance()->getPlatformObject())
                SystemFunctionManager::getInstance()->setPlatformObject(
                    std::make_unique<DesktopPlatform>());
            if (overrideFolder.empty())
                useGameFrame();
            else
                useGameFrame({overrideFolder + "/"});
            kt::Scene* scene = kt::Scene::create();
            screen = SodaDecorationLayer::create();
            if (!scene || !screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }

        SodaDecorationLayer* screen = nullptr;
        unsigned seed = 17;
        std::string overrideFolder;
    };

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sodadeco-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "writable");
        ::setenv("GAME_WRITABLE_DIR", (folder / "writable").c_str(), 1);
        // The shared remove icon comes with the decoration widgets' art; until a build has it,
        // a stand-in of the same size keeps icon 0 tappable.
        if (!std::filesystem::exists(std::filesystem::path(GAME_ASSET_OUTPUT_DIR) /
                                     GAME_STUDIO_FOLDER / "ui/decorate/no.png"))
            addPicture("ui/decorate/no.png", "PNG/soda_make3dec/icon/topping/topping0.png");
        SodaFoodData::setFlavor("grape");
        SodaFoodData::saveIcecreamIndex(1);
    }
    void TearDown() override {
        AppTest::TearDown();
        ::unsetenv("GAME_WRITABLE_DIR");
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path overrideFolder() {
        delegate.overrideFolder = (folder / "override").string();
        return folder / "override";
    }
    // Rewrites a copy of the built scene file.
    void editScene(const std::function<void(nlohmann::json&)>& edit) {
        const std::filesystem::path built = std::filesystem::path(GAME_ASSET_OUTPUT_DIR) /
                                            GAME_STUDIO_FOLDER / SodaDecorationLayer::kSceneFile;
        std::ifstream in(built);
        nlohmann::json scene = nlohmann::json::parse(in);
        edit(scene);
        const std::filesystem::path copy = overrideFolder() / SodaDecorationLayer::kSceneFile;
        std::filesystem::create_directories(copy.parent_path());
        std::ofstream(copy) << scene.dump();
    }
    // Puts a built picture under another name (for pictures another step's art provides).
    void addPicture(const std::string& name, const std::string& builtPicture) {
        const std::filesystem::path copy = overrideFolder() / name;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(
            std::filesystem::path(GAME_ASSET_OUTPUT_DIR) / GAME_STUDIO_FOLDER / builtPicture, copy,
            std::filesystem::copy_options::overwrite_existing);
    }

    void launch() {
        kt::LaunchOptions options;
        options.headless = true;
        AppTest::launch(delegate, options);
        if (HasFatalFailure()) return;
        screen = delegate.screen;
        ASSERT_NE(screen, nullptr);
    }
    // Launched, and the first stage's categories are in.
    void launchReady() {
        launch();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(driver().waitForFirstStage());
    }
    // The lid on, and the later categories in.
    void toSecondStage() {
        ASSERT_TRUE(driver().pressNext());
        ASSERT_TRUE(driver().dragLid());
        ASSERT_TRUE(driver().waitForSecondStage());
    }

    SodaDecorationDriver driver() const { return SodaDecorationDriver(harness()); }
    static bool touchesOn() {
        return kt::Director::getInstance()->getEventDispatcher()->isEnabled();
    }
    std::string snapshotPath() const {
        return (folder / "writable" / SodaDecorationLayer::kSnapshotFile).string();
    }

    Delegate delegate;
    SodaDecorationLayer* screen = nullptr;
    std::filesystem::path folder;
};
