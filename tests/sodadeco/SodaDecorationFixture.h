#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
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

// The real app, headless, opened straight on the soda decoration step (as the cream step
// opens it), driven through the harness with real touches and a stepped clock. The snapshot
// goes to a private folder. A test may change the scene file first (`editScene`): the changed
// copy is found before the real one.
class SodaDecorationTest : public ::testing::Test {
protected:
    class Delegate : public kt::ApplicationDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            std::srand(seed);
            if (!SystemFunctionManager::getInstance()->getPlatformObject())
                SystemFunctionManager::getInstance()->setPlatformObject(
                    std::make_unique<DesktopPlatform>());
            kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
            CMVisibleRect::setupVisibleRect(640, 960);
            std::vector<std::string> paths;
            if (!overrideFolder.empty()) paths.push_back(overrideFolder + "/");
            paths.push_back(std::string(GAME_STUDIO_FOLDER) + "/");
            paths.push_back("android/");
            kt::FileUtils::getInstance()->setSearchPaths(paths);
            kt::Scene* scene = kt::Scene::create();
            screen = SodaDecorationLayer::create();
            if (!scene || !screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

        SodaDecorationLayer* screen = nullptr;
        unsigned seed = 1;
        std::string overrideFolder;
    };

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sodadeco_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "writable");
        ::setenv("GAME_WRITABLE_DIR", (folder / "writable").c_str(), 1);
        SodaFoodData::setFlavor("grape");
        SodaFoodData::saveIcecreamIndex(1);
    }
    void TearDown() override {
        if (app) {
            app->shutdown();
            app.reset();
        }
        kt::Director::getInstance()->reset();
        std::filesystem::remove_all(folder);
    }

    // Rewrites the built scene file; call before launch().
    void editScene(const std::function<void(nlohmann::json&)>& edit) {
        const std::filesystem::path built = std::filesystem::path(GAME_ASSET_OUTPUT_DIR) /
                                            GAME_STUDIO_FOLDER / SodaDecorationLayer::kSceneFile;
        std::ifstream in(built);
        nlohmann::json scene = nlohmann::json::parse(in);
        edit(scene);
        const std::filesystem::path copy = folder / "override" / SodaDecorationLayer::kSceneFile;
        std::filesystem::create_directories(copy.parent_path());
        std::ofstream(copy) << scene.dump();
        delegate.overrideFolder = (folder / "override").string();
    }

    void launch() {
        kt::LaunchOptions options;
        options.headless = true;
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
        harness().stepFrame();
        screen = delegate.screen;
        ASSERT_NE(screen, nullptr);
        driver = std::make_unique<SodaDecorationDriver>(harness());
    }
    // Launched and ready for the first stage's categories.
    void launchReady() {
        launch();
        ASSERT_TRUE(driver->waitForFirstStage());
    }

    kt::Harness& harness() { return app->getHarness(); }
    kt::Node* node(const std::string& name) { return harness().findNode(name); }
    bool touchesOn() const {
        return kt::Director::getInstance()->getEventDispatcher()->isEnabled();
    }
    std::string snapshotPath() const {
        return (folder / "writable" / SodaDecorationLayer::kSnapshotFile).string();
    }

    Delegate delegate;
    std::unique_ptr<kt::Application> app;
    std::unique_ptr<SodaDecorationDriver> driver;
    SodaDecorationLayer* screen = nullptr;
    std::filesystem::path folder;
};
