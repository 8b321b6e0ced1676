/*
 * Plays the scooping screen by dragging the spoon node with the harness's finger, and reads the
 * spoon's drag component to learn what the game expects next. The rounds alternate between a dig,
 * which starts in MoveFree and ends when the drag turns to MoveBackHome, and a tip, which starts
 * in MoveBackHome and ends when the drag is switched off or the spoon is gone. The finger holds
 * one point of the spoon while the game tests another, so a drag is worked out as the way the
 * tested point must go and then applied to the finger.
 */
#include "app/drivers/ScoopDriver.h"

#include "engine/math/Rect.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchMoveComponent.h"

namespace {

constexpr double kArmTimeout = 8;

// Where the drag component tests the scoop against its target, in world space.
kt::Vec2 checkPoint(kt::Node* spoon, const TouchMoveComponent* drag) {
    // The check point is a fraction of the spoon's size: on a 200 by 100 spoon, (0.5, 0.5) is the
    // local point (100, 50).
    const kt::Size size = spoon->getContentSize();
    return spoon->convertToWorldSpace(
        {size.width * drag->getCheckPoint().x, size.height * drag->getCheckPoint().y});
}

}  // namespace

TouchMoveComponent* ScoopDriver::armedSpoon(int moveType) const {
    kt::Node* spoon = findNode(kSpoon);
    // A spoon with a running action counts as not armed, so waiting on this method also waits out
    // its flights.
    if (!spoon || !spoon->isVisible() || spoon->getNumberOfRunningActions() > 0) return nullptr;
    auto* drag = dynamic_cast<TouchMoveComponent*>(spoon->getComponent("TouchMoveComponent"));
    return drag && drag->isEnabled() && drag->getMoveType() == moveType ? drag : nullptr;
}

kt::Vec2 ScoopDriver::grip() const {
    const kt::Node* spoon = findNode(kSpoon);
    return spoon->convertToWorldSpace(
        {spoon->getContentSize().width * 0.3f, spoon->getContentSize().height * 0.5f});
}

kt::Vec2 ScoopDriver::tip() const {
    kt::Node* spoon = findNode(kSpoon);
    return checkPoint(spoon,
                      dynamic_cast<TouchMoveComponent*>(spoon->getComponent("TouchMoveComponent")));
}

void ScoopDriver::moveSpoon(kt::Vec2 by, double seconds) {
    const kt::Vec2 from = grip();
    harness().drag(from, from + by, seconds);
}

bool ScoopDriver::dig(int scoop) {
    if (!harness().waitFor([&] { return armedSpoon(MoveFree) != nullptr; }, kArmTimeout))
        return fail("the scoop did not get ready for scoop " + std::to_string(scoop + 1));
    kt::Node* spoon = findNode(kSpoon);
    TouchMoveComponent* drag = armedSpoon(MoveFree);
    // The spoon must be armed before it is measured, or the distances below would be taken from a
    // moving node.
    const kt::Rect popcorn = NodeHelper::getNodeRectInWorld(findNode(kPopcorn));
    // First over the popcorn, then one pull down and to the left through it.
    const kt::Vec2 at = checkPoint(spoon, drag);
    if (!popcorn.containsPoint(at)) {
        // The start lies 40 right of and above the centre, so the pull of 45 left and down crosses
        // the centre and ends about 5 past it.
        const kt::Vec2 over = popcorn.center() + kt::Vec2{40, 40};
        harness().drag(grip(), grip() + (over - at), 0.6);
        harness().step(0.2);
    }
    // If the first drag has already taken the spoon out of MoveFree, the pull is skipped and the
    // wait below decides.
    if (armedSpoon(MoveFree)) harness().drag(grip(), grip() + kt::Vec2{-45, -45}, 0.3);
    if (harness().waitFor([&] { return armedSpoon(MoveBackHome) != nullptr; }, 3)) return true;
    return fail("scoop " + std::to_string(scoop + 1) + " took no popcorn");
}

bool ScoopDriver::tipIntoBox(int scoop) {
    kt::Node* spoon = findNode(kSpoon);
    // There is no wait here: the scoop must already be loaded, as it is right after dig() returns
    // true.
    TouchMoveComponent* drag = armedSpoon(MoveBackHome);
    if (!spoon || !drag) return fail("the loaded scoop is gone");
    const kt::Vec2 over = NodeHelper::getNodeRectInWorld(findNode(kBox)).center();
    const kt::Vec2 from = grip();
    harness().drag(from, from + (over - checkPoint(spoon, drag)), 0.8);
    // Taken: the drag is switched off while the scoop tips.
    if (harness().waitFor([&] { return !drag->isEnabled() || !findNode(kSpoon); }, 1)) return true;
    return fail("the box did not take scoop " + std::to_string(scoop + 1));
}

bool ScoopDriver::play(const Moment& moment) {
    for (int scoop = 0; scoop < kScoops; ++scoop) {
        if (!dig(scoop)) return false;
        if (scoop == 0) mark(moment, "scooped");
        if (!tipIntoBox(scoop)) return false;
        harness().step(0.5);
        if (scoop == 0) mark(moment, "tipping");
    }
    // The drawer and the scoop go, and the celebration plays.
    if (!harness().waitFor([&] { return !findNode(kSpoon); }, 5))
        return fail("the scoop did not leave after the last scoop");
    harness().step(1.5);
    mark(moment, "full");
    return true;
}
