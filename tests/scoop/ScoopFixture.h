#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "tests/support/PhysicsScreenTest.h"
#include "framework/components/TouchMoveComponent.h"
#include "game/popcorn/PopcornScoopLayer.h"

// The real app, headless, opened straight on the scooping step in a physics scene (as the
// machine step opens it), driven through the harness with real touches.
class ScoopTest : public PhysicsScreenTest<PopcornScoopLayer> {
protected:
    ScoopTest() : PhysicsScreenTest(77) {}

    TouchMoveComponent* drag() { return screen->getSpoonDrag(); }

    // The box, the drawer and the scoop have come in; the scoop is ready for its first dig.
    void waitForSpoon() { harness().step(2.7); }

    // Where a finger holds the scoop: the cup, which no other node covers.
    kt::Vec2 grip() { return node("spoon")->convertToWorldSpace({90, 140}); }
    // The scoop's tip in world space.
    kt::Vec2 tip() {
        const kt::Size size = node("spoon")->getContentSize();
        return node("spoon")->convertToWorldSpace({size.width * 0.18f, size.height * 0.13f});
    }
    kt::Rect worldRect(const std::string& name);

    // Drags the scoop by `by` in a straight line over `seconds`.
    void moveSpoon(kt::Vec2 by, double seconds = 0.4) {
        const kt::Vec2 from = grip();
        harness().drag(from, from + by, seconds);
    }
    // From where the scoop waits, a pull down and to the left into the popcorn; then the dig.
    void dig() {
        moveSpoon({-200, -60});
        harness().step(1.1);
    }
    // Carries the loaded scoop so that its tip is dropped over the box; then the tipping.
    void carryToBox() {
        const kt::Vec2 over = worldRect("putTarget").origin + kt::Vec2{150, 100};
        moveSpoon(over - tip(), 0.6);
    }
    // A whole scoop: dig, carry, tip, and the scoop back at its dig pose.
    void scoopOnce() {
        dig();
        carryToBox();
        harness().step(3.2);
    }

};

#include "framework/NodeHelper.h"

inline kt::Rect ScoopTest::worldRect(const std::string& name) {
    return NodeHelper::getNodeRectInWorld(node(name));
}
