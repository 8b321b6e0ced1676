#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/drivers/MachineDriver.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Director.h"
#include "game/popcorn/PopcornMachineLayer.h"
#include "tests/support/ScreenTest.h"

// The real app, headless, opened straight on the machine step in a physics scene (as the
// corn stripping step opens it), played through the step's driver.
class MachineTest : public ScreenTest<PopcornMachineLayer> {
protected:
    MachineTest() : ScreenTest(77) {}

    bool inputOn() { return kt::Director::getInstance()->getEventDispatcher()->isEnabled(); }
    float lidX() { return node("lid")->getPositionX(); }

    // The kettle has landed and the lid waits for the finger (1.25 s after appearing).
    void waitForLid() { harness().step(1.4); }
    // Drags the lid by dx points of the screen.
    void slideLid(float dx, double seconds = 0.5) {
        EXPECT_TRUE(MachineDriver(harness()).dragLid(dx, seconds));
    }
    void openLid() {
        waitForLid();
        slideLid(-MachineDriver::kLidSlide);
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
        EXPECT_TRUE(MachineDriver(harness()).tipIn(name, 0.5, 0.6));
    }
    // From the start to both pours done and the close-lid stage begun.
    void pourEverything() {
        openLid();
        carryAndTip(MachineDriver::kOil);
        ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 6.0));
        carryAndTip(MachineDriver::kKernels);
        ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 2; }, 6.0));
        harness().step(1.8);  // the close-lid stage begins 1.7 s after the last pour
    }
    void closeLidAndWaitForButton() {
        slideLid(MachineDriver::kLidSlide);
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
    void shot(const std::string& name) {
        if (const char* folder = std::getenv("MACHINE_SHOTS"))
            harness().screenshot(std::string(folder) + "/" + name + ".png");
    }
};
