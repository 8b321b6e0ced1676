/*
 * Gives each input test a running scene, feeds touches to the dispatcher and records the order in
 * which listeners hear them. Listeners built here append to one shared journal, so a test
 * registers them, sends input through the dispatcher and compares the journal with an expected
 * list. The director is fetched through getInstance(), so SetUp and TearDown clear state that
 * would otherwise carry over from one test to the next.
 */
#pragma once

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A running scene, the dispatcher, and a journal of who heard what ("name:began").
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director->reset();
        dispatcher->removeAllEventListeners();
        dispatcher->cancelAllTouches();
        dispatcher->setMultipleTouchEnabled(true);
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override {
        dispatcher->cancelAllTouches();
        dispatcher->removeAllEventListeners();
        // An observer set by a test may capture its locals by reference, so it must be gone before
        // the next test switches the dispatcher.
        dispatcher->setEnabledObserver(nullptr);
        director->reset();
        // The sink holds a pointer to this fixture, and a later log line would write into a
        // destroyed logLines.
        kt::setLogSink(nullptr);
    }

    kt::Node* addNode(kt::Node* parent, int z = 0, const std::string& name = {}) {
        kt::Node* node = kt::Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A touch listener that writes "name:phase" to the journal and claims when `claims` says.
    kt::EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims = true,
                                                  bool swallows = false) {
        auto* listener = kt::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](kt::Touch*, kt::Event*) {
            journal.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](kt::Touch*, kt::Event*) {
            journal.push_back(name + ":moved");
        };
        listener->onTouchEnded = [this, name](kt::Touch*, kt::Event*) {
            journal.push_back(name + ":ended");
        };
        listener->onTouchCancelled = [this, name](kt::Touch*, kt::Event*) {
            journal.push_back(name + ":cancelled");
        };
        return listener;
    }

    // Lands and lifts at one point with no move between, so a claiming listener writes began and
    // ended, a refusing one only began.
    void tap(int id = 0, kt::Vec2 at = {100, 100}) {
        dispatcher->handleTouchesBegin({{id, at}});
        dispatcher->handleTouchesEnd({{id, at}});
    }

    static constexpr float kDt = 1.0f / 60;
    kt::Director* director = kt::Director::getInstance();
    kt::EventDispatcher* dispatcher = director->getEventDispatcher();
    kt::Scene* scene = nullptr;
    std::vector<std::string> journal;
    std::vector<std::string> logLines;
};
