#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"

// A start-up that runs one empty scene for a test to fill. With `designFrame` the game's frame
// comes first: 60 frames a second on the 640 x 960 design, and the random seed.
class OneSceneDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        if (designFrame) {
            std::srand(seed);
            kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
            CMVisibleRect::setupVisibleRect(640, 960);
        }
        scene = kt::Scene::create();
        kt::Director::getInstance()->runWithScene(scene);
        return scene != nullptr;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    kt::Scene* scene = nullptr;
    bool designFrame = false;
    unsigned seed = 1;
};

// The real app, headless, showing one empty scene that a test fills; driven by the harness.
// Only the director is reset afterwards (tests of single parts need no more).
class HarnessTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        kt::LaunchOptions options;
        options.headless = true;
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
        harness().stepFrame();
        scene = delegate.scene;
    }
    void TearDown() override {
        app->shutdown();
        app.reset();
        kt::Director::getInstance()->reset();
    }

    kt::Harness& harness() { return app->getHarness(); }

    // A named node of the given size, anchored at its centre.
    kt::Node* addNode(const std::string& name, kt::Vec2 position, kt::Size size,
                      kt::Node* parent = nullptr) {
        kt::Node* node = kt::Node::create();
        node->setName(name);
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(position);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    OneSceneDelegate delegate;
    std::unique_ptr<kt::Application> app;
    kt::Scene* scene = nullptr;
};
