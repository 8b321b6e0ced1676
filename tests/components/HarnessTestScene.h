/*
 * Launches the application without a display for each test and gives the test a scene, a harness
 * and a node builder. Launching makes the delegate create and run the scene, and its pointer is
 * copied to the fixture after one frame. Teardown shuts the app down and destroys it before
 * resetting the director singleton that all tests share.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// The real app, headless, showing one empty scene that a test fills; driven by the harness.
class HarnessTestScene : public ::testing::Test {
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
        // If this fails, gtest skips the test body, so no test runs with a null scene; TearDown
        // still runs.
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

    // Declared before the app that is built with it, so it is destroyed after the app.
    OneScene delegate;
    std::unique_ptr<kt::Application> app;
    kt::Scene* scene = nullptr;
};
