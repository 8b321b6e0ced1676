#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/drivers/ScoopDriver.h"
#include "engine/math/Rect.h"
#include "engine/physics/PhysicsBody.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchMoveComponent.h"
#include "game/popcorn/PopcornScoopLayer.h"
#include "tests/support/ScreenTest.h"

// The real app, headless, opened straight on the scooping step in a physics scene (as the
// machine step opens it), played through the step's driver.
class ScoopTest : public ScreenTest<PopcornScoopLayer> {
protected:
    ScoopTest() : ScreenTest(77) {}

    TouchMoveComponent* drag() { return screen->getSpoonDrag(); }

    // The box, the drawer and the scoop have come in; the scoop is ready for its first dig.
    void waitForSpoon() { harness().step(2.7); }

    // Where a finger holds the scoop: the cup, which no other node covers.
    kt::Vec2 grip() { return ScoopDriver(harness()).grip(); }
    // The scoop's tip in world space.
    kt::Vec2 tip() { return ScoopDriver(harness()).tip(); }
    kt::Rect worldRect(const std::string& name) {
        return NodeHelper::getNodeRectInWorld(node(name));
    }

    // Drags the scoop by `by` in a straight line over `seconds`.
    void moveSpoon(kt::Vec2 by, double seconds = 0.4) {
        ScoopDriver(harness()).moveSpoon(by, seconds);
    }
    // From where the scoop waits, a pull down and to the left into the popcorn; then the dig.
    void dig() {
        moveSpoon({-200, -60});
        harness().step(1.1);
    }
    // Carries the loaded scoop so that its tip is dropped over the box; then the tipping.
    void carryToBox() {
        const kt::Vec2 over = worldRect(ScoopDriver::kBox).origin + kt::Vec2{150, 100};
        moveSpoon(over - tip(), 0.6);
    }
    // A whole scoop: dig, carry, tip, and the scoop back at its dig pose.
    void scoopOnce() {
        dig();
        carryToBox();
        harness().step(3.2);
    }
};
