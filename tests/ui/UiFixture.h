/*
 * Puts a test in front of a live scene: SetUp resets the shared director, routes log lines into a
 * vector and runs a fresh scene, and TearDown undoes this. The touch helpers feed the dispatcher
 * directly, and listeners added by watch turn the resulting widget events into journal strings
 * that tests compare whole.
 */
#pragma once

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A running scene, fingers through the real dispatcher, a stepped clock, and a journal of
// what widgets reported ("name:ended").
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director->reset();
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override {
        dispatcher->cancelAllTouches();
        director->reset();
        // The sink holds this fixture's pointer, so it must be gone before the fixture is
        // destroyed.
        kt::setLogSink(nullptr);
    }

    // Reports every event of `widget` to the journal under `name`.
    void watch(kt::ui::Widget* widget, const std::string& name) {
        widget->addTouchEventListener([this, name](kt::Ref*, kt::ui::TouchEventType type) {
            // Indexed by the enum's value, so the order here must match TouchEventType.
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            journal.push_back(name + ":" + names[int(type)]);
        });
    }

    void press(kt::Vec2 at, int id = 0) { dispatcher->handleTouchesBegin({{id, at}}); }
    void move(kt::Vec2 to, int id = 0) { dispatcher->handleTouchesMove({{id, to}}); }
    void release(kt::Vec2 at, int id = 0) { dispatcher->handleTouchesEnd({{id, at}}); }
    void tap(kt::Vec2 at) {
        press(at);
        release(at);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) director->step(kDt);
    }

    static constexpr float kDt = 1.0f / 60;
    kt::Director* director = kt::Director::getInstance();
    // Initialised from director, so it must stay declared after it.
    kt::EventDispatcher* dispatcher = director->getEventDispatcher();
    kt::Scene* scene = nullptr;
    std::vector<std::string> journal;
    std::vector<std::string> logLines;
};
