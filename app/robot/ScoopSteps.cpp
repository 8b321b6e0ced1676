#include "app/robot/ScoopSteps.h"

#include "engine/base/Log.h"
#include "engine/math/Rect.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchMoveComponent.h"

namespace {

constexpr int kScoops = 5;
constexpr double kArmTimeout = 8;

bool fail(const std::string& why) {
    kt::log("robot: " + why);
    return false;
}

// The scoop's drag when it waits for the player in that way, else null.
TouchMoveComponent* armedSpoon(kt::Harness& harness, int moveType) {
    kt::Node* spoon = harness.findNode("spoon");
    if (!spoon || !spoon->isVisible() || spoon->getNumberOfRunningActions() > 0) return nullptr;
    auto* drag = dynamic_cast<TouchMoveComponent*>(spoon->getComponent("TouchMoveComponent"));
    return drag && drag->isEnabled() && drag->getMoveType() == moveType ? drag : nullptr;
}

// Where the drag component tests the scoop against its target, in world space.
kt::Vec2 checkPoint(kt::Node* spoon, const TouchMoveComponent* drag) {
    const kt::Size size = spoon->getContentSize();
    return spoon->convertToWorldSpace(
        {size.width * drag->getCheckPoint().x, size.height * drag->getCheckPoint().y});
}

// A finger on the scoop's cup, which nothing covers.
kt::Vec2 grip(kt::Node* spoon) {
    return spoon->convertToWorldSpace(
        {spoon->getContentSize().width * 0.3f, spoon->getContentSize().height * 0.5f});
}

bool dig(kt::Harness& harness, int scoop) {
    if (!harness.waitFor([&] { return armedSpoon(harness, MoveFree) != nullptr; }, kArmTimeout))
        return fail("the scoop did not get ready for scoop " + std::to_string(scoop + 1));
    kt::Node* spoon = harness.findNode("spoon");
    TouchMoveComponent* drag = armedSpoon(harness, MoveFree);
    const kt::Rect popcorn = NodeHelper::getNodeRectInWorld(harness.findNode("getTarget"));
    // First over the popcorn, then one pull down and to the left through it.
    const kt::Vec2 at = checkPoint(spoon, drag);
    if (!popcorn.containsPoint(at)) {
        const kt::Vec2 over = popcorn.center() + kt::Vec2{40, 40};
        harness.drag(grip(spoon), grip(spoon) + (over - at), 0.6);
        harness.step(0.2);
    }
    if (armedSpoon(harness, MoveFree))
        harness.drag(grip(spoon), grip(spoon) + kt::Vec2{-45, -45}, 0.3);
    if (harness.waitFor([&] { return armedSpoon(harness, MoveBackHome) != nullptr; }, 3))
        return true;
    return fail("scoop " + std::to_string(scoop + 1) + " took no popcorn");
}

bool tipIntoBox(kt::Harness& harness, int scoop) {
    kt::Node* spoon = harness.findNode("spoon");
    TouchMoveComponent* drag = armedSpoon(harness, MoveBackHome);
    if (!spoon || !drag) return fail("the loaded scoop is gone");
    const kt::Vec2 over = NodeHelper::getNodeRectInWorld(harness.findNode("putTarget")).center();
    const kt::Vec2 from = grip(spoon);
    harness.drag(from, from + (over - checkPoint(spoon, drag)), 0.8);
    // Taken: the drag is switched off while the scoop tips.
    if (harness.waitFor([&] { return !drag->isEnabled() || !harness.findNode("spoon"); }, 1))
        return true;
    return fail("the box did not take scoop " + std::to_string(scoop + 1));
}

}  // namespace

bool playScoopStep(kt::Harness& harness, const std::function<void(const std::string&)>& shot) {
    for (int scoop = 0; scoop < kScoops; ++scoop) {
        if (!dig(harness, scoop)) return false;
        if (scoop == 0) shot("scooped");
        if (!tipIntoBox(harness, scoop)) return false;
        harness.step(0.5);
        if (scoop == 0) shot("tipping");
    }
    // The drawer and the scoop go, and the celebration plays.
    if (!harness.waitFor([&] { return !harness.findNode("spoon"); }, 5))
        return fail("the scoop did not leave after the last scoop");
    harness.step(1.5);
    shot("full");
    return true;
}
