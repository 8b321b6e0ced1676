#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/AudioRequest.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "game/SodaFoodData.h"

// The real app, headless, opened straight on one soda step in a plain scene (as the step
// before it opens it), driven through the harness with real touches and a stepped clock.
template <class Screen>
class SodaScreenTest : public ::testing::Test {
protected:
    class Delegate : public kt::ApplicationDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            std::srand(1);
            // The cream strip counts its icons through the platform.
            if (!SystemFunctionManager::getInstance()->getPlatformObject())
                SystemFunctionManager::getInstance()->setPlatformObject(
                    std::make_unique<DesktopPlatform>());
            kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
            CMVisibleRect::setupVisibleRect(640, 960);
            kt::FileUtils::getInstance()->setSearchPaths(
                {std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
            kt::Scene* scene = kt::Scene::create();
            screen = Screen::create();
            if (!scene || !screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

        Screen* screen = nullptr;
    };

    explicit SodaScreenTest(std::string flavour = "grape") : _flavour(std::move(flavour)) {}

    void SetUp() override {
        SodaFoodData::setFlavor(_flavour);
        kt::LaunchOptions options;
        options.headless = true;
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
        harness().stepFrame();
        screen = delegate.screen;
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        app->shutdown();
        app.reset();
        kt::Director::getInstance()->reset();
        SodaFoodData::setFlavor("grape");
        SodaFoodData::saveIcecreamIndex(0);
    }

    kt::Harness& harness() { return app->getHarness(); }
    kt::Node* node(const std::string& name) { return harness().findNode(name); }
    kt::Vec2 centre(const std::string& name) { return *harness().getNodeCentre(name); }

    // How many times the game asked for `path` as an effect (looping ones only, if asked).
    int effectRequests(const std::string& path, bool loopingOnly = false) {
        int count = 0;
        for (const auto& request : harness().getAudioRecord()->getRequests())
            if (request.kind == kt::AudioRequestKind::PlayEffect && request.path == path &&
                (!loopingOnly || request.loop))
                ++count;
        return count;
    }
    int stopRequests() {
        int count = 0;
        for (const auto& request : harness().getAudioRecord()->getRequests())
            if (request.kind == kt::AudioRequestKind::StopEffect) ++count;
        return count;
    }

    Delegate delegate;
    std::unique_ptr<kt::Application> app;
    Screen* screen = nullptr;

private:
    std::string _flavour;
};
