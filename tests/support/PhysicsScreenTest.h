#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"

// The real app, headless, opened straight on one making step in a physics-enabled scene (as
// the step before it opens it), driven through the harness with real touches and a stepped
// clock. Each screen's fixture derives from this and adds the gestures of its screen.
template <class Screen>
class PhysicsScreenTest : public ::testing::Test {
protected:
    class Delegate : public kt::ApplicationDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            std::srand(seed);
            kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
            CMVisibleRect::setupVisibleRect(640, 960);
            if (withoutAssets)
                kt::FileUtils::getInstance()->setSearchPaths({"no-such-folder/"});
            else
                kt::FileUtils::getInstance()->setSearchPaths(
                    {std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
            kt::Scene* scene = kt::createPhysicsScene();
            screen = Screen::create();
            if (!scene || !screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

        Screen* screen = nullptr;
        unsigned seed = 1;
        bool withoutAssets = false;  // the search paths lead nowhere: every file is missing
    };

    explicit PhysicsScreenTest(unsigned seed) { delegate.seed = seed; }

    void SetUp() override {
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
    }

    kt::Harness& harness() { return app->getHarness(); }
    kt::Node* node(const std::string& name) { return harness().findNode(name); }
    kt::Vec2 centre(const std::string& name) { return *harness().getNodeCentre(name); }

    Delegate delegate;
    std::unique_ptr<kt::Application> app;
    Screen* screen = nullptr;
};
