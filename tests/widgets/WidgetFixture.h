#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/math/Color.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// The real app, headless, showing one empty scene that a test fills; fingers go through the
// harness and the real dispatcher, time through the stepped clock.
class WidgetFixture : public ::testing::Test {
protected:
    class OneScene : public kt::ApplicationDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            scene = kt::Scene::create();
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        kt::Scene* scene = nullptr;
    };

    void SetUp() override {
        kt::LaunchOptions options;
        options.headless = true;
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
        // The built assets (dialogs, sounds), after a folder of this test's own scenes.
        folder = std::filesystem::temp_directory_path() /
                 ("widget-scenes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        kt::FileUtils::getInstance()->setSearchPaths(
            {folder.string() + "/", std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
        harness().stepFrame();
        scene = delegate.scene;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        kt::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        app->shutdown();
        app.reset();
        kt::Director::getInstance()->reset();
    }

    kt::Harness& harness() { return app->getHarness(); }

    // A flat picture of that size in the texture cache under `key`, so sprites and adapters
    // can load it by name.
    static std::string picture(const std::string& key, int width, int height,
                               kt::Color4B colour = {230, 90, 120, 255}) {
        kt::Image image(width, height);
        image.fill(colour);
        kt::TextureCache::getInstance()->addImage(std::move(image), key);
        return key;
    }

    // Writes a small scene file whose root (640 x 960) holds `children`, for StudioLayer.
    std::string writeScene(const std::string& name, const std::string& children,
                           const std::string& animations = "[]") const {
        std::ofstream(folder / name)
            << R"({"format": "kt-scene", "version": 1, "designSize": [640, 960], "fps": 60,)"
            << R"("animations": )" << animations
            << R"(, "root": {"type": "Node", "name": "root", "size": [640, 960], "children": [)"
            << children << "]}}";
        return name;
    }

    std::filesystem::path folder;
    OneScene delegate;
    std::unique_ptr<kt::Application> app;
    kt::Scene* scene = nullptr;
};
