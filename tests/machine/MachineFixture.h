#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRequest.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "tests/support/PhysicsScreenTest.h"
#include "game/popcorn/PopcornMachineLayer.h"

// The real app, headless, opened straight on the machine step in a physics scene (as the
// corn stripping step opens it), driven through the harness with real touches.
class MachineTest : public PhysicsScreenTest<PopcornMachineLayer> {
protected:
    MachineTest() : PhysicsScreenTest(77) {}

    bool inputOn() { return kt::Director::getInstance()->getEventDispatcher()->isEnabled(); }
    float lidX() { return node("lid")->getPositionX(); }

    // The kettle has landed and the lid waits for the finger (1.25 s after appearing).
    void waitForLid() { harness().step(1.4); }
    // Drags the lid by dx points of the screen.
    void slideLid(float dx, double seconds = 0.5) {
        const kt::Vec2 from = centre("lidCotianer");
        harness().drag(from, from + kt::Vec2{dx, 0}, seconds);
    }
    void openLid() {
        waitForLid();
        slideLid(-120);
    }
    bool waitUntilOnStage(const std::string& name) {
        return harness().waitFor(
            [&] {
                kt::Node* n = node(name);
                return n && n->isVisible() && n->getNumberOfRunningActions() == 0;
            },
            4.0);
    }
    // Carries the container to the kettle and taps it to tip it over.
    void carryAndTip(const std::string& name) {
        ASSERT_TRUE(waitUntilOnStage(name)) << name << " did not come on stage";
        harness().drag(centre(name), centre("limit"), 0.5);
        harness().step(0.6);  // it moves into its pouring pose
        harness().tap(centre(name));
    }
    // From the start to both pours done and the close-lid stage begun.
    void pourEverything() {
        openLid();
        carryAndTip("oil");
        ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 6.0));
        carryAndTip("bowlCorn");
        ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 2; }, 6.0));
        harness().step(1.8);  // the close-lid stage begins 1.7 s after the last pour
    }
    void closeLidAndWaitForButton() {
        slideLid(120);
        harness().step(0.5 + 0.8 + 0.2);
    }

    std::vector<kt::Node*> kernels() {
        std::vector<kt::Node*> found;
        kt::Node* bowl = node("bowl");
        if (!bowl) return found;
        for (kt::Node* child : bowl->getChildren())
            if (auto* body = kt::PhysicsBody::getBody(child); body && body->getTag() == 110)
                found.push_back(child);
        return found;
    }
    int soundRequests(kt::AudioRequestKind kind, const std::string& path = {}) {
        int count = 0;
        for (const kt::AudioRequest& request : harness().getAudioRecord()->getRequests())
            if (request.kind == kind && (path.empty() || request.path == path)) ++count;
        return count;
    }
    void shot(const std::string& name) {
        if (const char* folder = std::getenv("MACHINE_SHOTS"))
            harness().screenshot(std::string(folder) + "/" + name + ".png");
    }

};
