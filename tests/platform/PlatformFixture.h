/*
 * Runs a real kt::Application over a tiny delegate, so that platform tests can drive it through
 * its harness. A test fills in delegate.build, calls launch(), which makes the delegate build and
 * run its scene, and then steps or taps through the returned harness. Nodes from makeTouchNode
 * write what they hear into a TouchLog owned by the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// A game as small as can be: builds a scene, and on background does what the game does.
class SceneDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        scene = kt::Scene::create();
        // Runs before the scene is handed to the director, so build must be set before launch();
        // left empty, the scene stays bare.
        if (build) build(scene);
        kt::Director::getInstance()->runWithScene(scene);
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        kt::Director::getInstance()->stopAnimation();
        kt::AudioEngine::getInstance().pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        kt::Director::getInstance()->startAnimation();
        kt::AudioEngine::getInstance().resumeBackgroundMusic();
    }

    std::function<void(kt::Scene*)> build;
    bool launchSucceeds = true;
    kt::Scene* scene = nullptr;
    int backgrounds = 0;
    int foregrounds = 0;
};

// What a touch listener on a node heard: "began x,y", "moved x,y", "ended x,y", "cancelled".
struct TouchLog {
    std::vector<std::string> events;
    // A cancelled touch adds an event but no location, so after one the two lists no longer share
    // indexes.
    std::vector<kt::Vec2> locations;
    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& event : events) n += event == kind;
        return n;
    }
};

// A node of the given size whose listener claims touches inside it.
inline kt::Node* makeTouchNode(const std::string& name, kt::Vec2 position, kt::Size size,
                               TouchLog& log) {
    // The node is returned without a parent, and the caller adds it to a scene. The listener keeps
    // a reference to log, which must outlive the touches it hears.
    kt::Node* node = kt::Node::create();
    node->setName(name);
    node->setPosition(position);
    node->setContentSize(size);
    auto* listener = kt::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [node, &log](kt::Touch* touch, kt::Event*) {
        const kt::Vec2 local = node->convertToNodeSpace(touch->getLocation());
        const kt::Size box = node->getContentSize();
        // The near edges count as inside and the far ones do not: in a node 100 wide, x = 0 is
        // claimed and x = 100 is not.
        if (local.x < 0 || local.y < 0 || local.x >= box.width || local.y >= box.height)
            return false;
        log.events.push_back("began");
        log.locations.push_back(touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [&log](kt::Touch* touch, kt::Event*) {
        log.events.push_back("moved");
        log.locations.push_back(touch->getLocation());
    };
    listener->onTouchEnded = [&log](kt::Touch* touch, kt::Event*) {
        log.events.push_back("ended");
        log.locations.push_back(touch->getLocation());
    };
    listener->onTouchCancelled = [&log](kt::Touch*, kt::Event*) {
        log.events.push_back("cancelled");
    };
    kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
    return node;
}

class PlatformTest : public ::testing::Test {
protected:
    static kt::LaunchOptions headless() {
        kt::LaunchOptions options;
        options.headless = true;
        options.seed = 7;
        return options;
    }

    kt::Harness& launch(kt::LaunchOptions options = headless()) {
        app = std::make_unique<kt::Application>(delegate, options);
        // A failed launch marks the test as failed without stopping it; the harness is returned
        // all the same.
        EXPECT_TRUE(app->launch());
        return app->getHarness();
    }

    void TearDown() override { app.reset(); }

    // Declared before app, which is built on it, so it is also destroyed after it.
    SceneDelegate delegate;
    std::unique_ptr<kt::Application> app;
};
