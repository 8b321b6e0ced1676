/*
 * Ready-made motions for nodes: entrances from outside the visible area, exits to it, endless hint
 * loops and small button and wobble effects. Most entrances go through slideIn, which places the
 * node with setStartPostion and then runs an eased move followed by the callback. hide uses the
 * same outsidePoint calculation for its end point. Targets are in the parent's coordinates, and
 * outsidePoint works in world space, so callers convert there and back.
 */
#include "framework/ActionHelper.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

// Marks the idle loop started by showTitle, so it can be stopped without touching the title's
// other actions.
int ActionHelper::titleActionTag = 9112;

namespace {

// An empty callback gives null, which the callers pass on as the last entry of their sequence.
kt::FiniteTimeAction* callbackAction(ActionHelper::Callback callback) {
    if (!callback) return nullptr;
    return kt::CallFunc::create(std::move(callback));
}

}  // namespace

void ActionHelper::delayFunc(float delay, kt::Node* node, Callback callback) {
    node->runAction(
        kt::Sequence::create({kt::DelayTime::create(delay), callbackAction(std::move(callback))}));
}

// Finds the world position at which the node just touches the visible area from outside, keeping
// the other coordinate. With the visible area from 0 to 720 in height and a 100 high node anchored
// at 0.5, top gives 770 and bottom gives -50. The content size is used as it is, without the
// node's scale.
kt::Vec2 ActionHelper::outsidePoint(kt::Node* node, kt::Vec2 world, int direction) {
    auto* director = kt::Director::getInstance();
    const kt::Vec2 origin = director->getVisibleOrigin();
    const kt::Size visible = director->getVisibleSize();
    const kt::Size& size = node->getContentSize();
    const kt::Vec2& anchor = node->getAnchorPoint();
    switch (direction) {
        case kShowFromTop:
            return {world.x, origin.y + visible.height + anchor.y * size.height};
        case kShowFromBottom:
            return {world.x, origin.y - (1 - anchor.y) * size.height};
        case kShowFromLeft:
            return {origin.x - (1 - anchor.x) * size.width, world.y};
        case kShowFromRight:
            return {origin.x + visible.width + anchor.x * size.width, world.y};
        // An unknown direction gives (0, 0) in world space, not the point passed in.
        default:
            return {};
    }
}

// Goes through world space because the parent may be moved or scaled relative to the screen. The
// node's size and anchor must be final by now, since the offset depends on them.
void ActionHelper::setStartPostion(kt::Node* node, kt::Vec2 target, ShowDirection direction) {
    kt::Node* parent = node->getParent();
    const kt::Vec2 world = parent ? parent->convertToWorldSpace(target) : target;
    const kt::Vec2 start = outsidePoint(node, world, direction);
    node->setPosition(parent ? parent->convertToNodeSpace(start) : start);
}

void ActionHelper::slideIn(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                           kt::ActionInterval* easedMove, Callback callback) {
    // The node is moved out before the action starts, because MoveTo begins from wherever the node
    // stands at that time. easedMove has to end at the same target that is passed here.
    setStartPostion(node, target, direction);
    node->runAction(kt::Sequence::create({easedMove, callbackAction(std::move(callback))}));
}

void ActionHelper::showBackInOut(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                                 Callback callback, float duration) {
    slideIn(node, target, direction,
            kt::EaseBackInOut::create(kt::MoveTo::create(duration, target)), std::move(callback));
}

void ActionHelper::showBackOut(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                               Callback callback, float duration) {
    slideIn(node, target, direction, kt::EaseBackOut::create(kt::MoveTo::create(duration, target)),
            std::move(callback));
}

void ActionHelper::showBouce(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                             Callback callback, float duration) {
    slideIn(node, target, direction,
            kt::EaseBounceOut::create(kt::MoveTo::create(duration, target)), std::move(callback));
}

void ActionHelper::showEaseElastic(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                                   Callback callback, float duration) {
    slideIn(node, target, direction,
            kt::EaseElasticOut::create(kt::MoveTo::create(duration, target), 1.0f),
            std::move(callback));
}

void ActionHelper::show(kt::Node* node, kt::Vec2 target, ShowDirection direction, Callback callback,
                        float duration, float period) {
    slideIn(node, target, direction,
            kt::EaseElasticInOut::create(kt::MoveTo::create(duration, target), period),
            std::move(callback));
}

// Flies in along an arc from below the bottom corner; a direction other than left starts at the
// right. Unlike slideIn, it sets the start directly in the parent's coordinates, so it relies on
// the parent's origin lying at the corner of the visible area.
void ActionHelper::showBezier(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                              Callback callback, float duration) {
    const float width = kt::Director::getInstance()->getVisibleSize().width;
    const kt::Size& size = node->getContentSize();
    const kt::Vec2& anchor = node->getAnchorPoint();
    const bool ignoresAnchor = node->isIgnoreAnchorPointForPosition();
    kt::Vec2 start;
    if (direction == kShowFromLeft) {
        start = ignoresAnchor
                    ? kt::Vec2{-size.width, -size.height}
                    : kt::Vec2{-(1 - anchor.x) * size.width, -(1 - anchor.y) * size.height};
    } else {
        start = ignoresAnchor
                    ? kt::Vec2{width + size.width, -size.height}
                    : kt::Vec2{width + anchor.x * size.width, -(1 - anchor.y) * size.height};
    }
    node->setPosition(start);
    // Both control points are the same, halfway across and 150 above the target. From x = -50 to a
    // target of (640, 300) that is (295, 450).
    const kt::Vec2 control{(start.x + target.x) / 2, target.y + 150};
    node->runAction(
        kt::Sequence::create({kt::BezierTo::create(duration, {control, control, target}),
                              callbackAction(std::move(callback))}));
}

void ActionHelper::showRote(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                            Callback callback, float duration) {
    // Pivot on the bottom edge so the wobble looks like rolling on the ground.
    const kt::Vec2 anchor = node->getAnchorPoint();
    // The bottom edge point in the parent's coordinates, read before the anchor changes. A plain
    // 100 by 80 node centred at (300, 200) gives (300, 160). It comes from the node's current
    // position, so the node should already stand at the target, or the last step will make it
    // jump.
    const kt::Vec2 bottom =
        node->getNodeToParentTransform().apply({anchor.x * node->getContentSize().width, 0});
    node->setAnchorPoint({anchor.x, 0});
    node->setPosition(bottom);
    // Runs after the anchor change, because outsidePoint must measure from the new pivot.
    setStartPostion(node, bottom, direction);

    // The two turns cancel out, leaving the rotation as it was. Together they take 1.16 times the
    // duration, so the wobble outlasts the move and settle waits for it.
    const float swing = direction == kShowFromLeft ? 10.0f : -10.0f;
    auto* wobble = kt::Sequence::create(
        {kt::RotateBy::create(0.58f * duration, swing),
         kt::EaseBackInOut::create(kt::RotateBy::create(0.58f * duration, -swing))});
    auto* roll =
        kt::Spawn::create({kt::EaseBackOut::create(kt::MoveTo::create(duration, bottom)), wobble});
    // Restores the caller's anchor and position before the callback runs, so the callback sees the
    // node in its normal state. The values are captured by copy because this runs long after
    // showRote has returned.
    auto* settle = kt::CallFuncN::create([anchor, target, callback](kt::Node* n) {
        n->setAnchorPoint(anchor);
        n->setPosition(target);
        if (callback) callback();
    });
    node->runAction(kt::Sequence::create({roll, settle}));
    // Shown only now, when it already stands at the start point, so a hidden node does not flash
    // at its old place.
    node->setVisible(true);
}

// Slides the title to where it stands now, so it must be at its resting place when this is called.
// The idle loop and the touch listener are set up only after the slide has finished.
void ActionHelper::showTitle(kt::Node* title, ShowDirection direction) {
    title->stopAllActionsByTag(titleActionTag);
    showBackInOut(
        title, title->getPosition(), direction,
        [title] {
            // The steps add up to zero (-5 + 10 - 10 + 5), so the title does not drift however
            // often it repeats. One bob takes 0.6 seconds, and a full round with the pause and two
            // bobs takes 6.2.
            auto* bob = kt::Sequence::create(
                {kt::MoveBy::create(0.1f, {0, -5}), kt::MoveBy::create(0.2f, {0, 10}),
                 kt::MoveBy::create(0.2f, {0, -10}), kt::MoveBy::create(0.1f, {0, 5})});
            auto* idle = kt::RepeatForever::create(
                kt::Sequence::create({kt::DelayTime::create(5.0f), kt::Repeat::create(bob, 2)}));
            idle->setTag(titleActionTag);
            title->runAction(idle);

            // One touch anywhere sends the title away; the touch still reaches what is below.
            auto* listener = kt::EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(false);
            listener->onTouchBegan = [title, listener](kt::Touch*, kt::Event*) {
                // Switched off first, so a second touch during the 0.8 second exit cannot start
                // another hide.
                listener->setEnabled(false);
                // The endless bob would otherwise go on shifting the title while hide moves it.
                title->stopAllActionsByTag(titleActionTag);
                hide(title, kShowFromRight, nullptr, true, 0.8f);
                return false;
            };
            kt::Director::getInstance()
                ->getEventDispatcher()
                ->addEventListenerWithSceneGraphPriority(listener, title);
        },
        1.1f);
    title->setVisible(true);
}

// Moves the node straight out from its current position, then removes it if asked. The end point
// is fixed at the call, so later changes to the parent do not alter it. Without remove, the node
// stays in its parent, outside the visible area and not hidden.
void ActionHelper::hide(kt::Node* node, ShowDirection direction, Callback callback, bool remove,
                        float duration) {
    kt::Node* parent = node->getParent();
    const kt::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const kt::Vec2 end = outsidePoint(node, world, direction);
    const kt::Vec2 local = parent ? parent->convertToNodeSpace(end) : end;
    auto* finish = kt::CallFuncN::create([remove, callback](kt::Node* n) {
        // The callback is copied out first: removing the node stops this very action.
        const Callback then = callback;
        // Keeps the node alive through its own removal, when the parent may hold the last
        // reference. The callback comes after that, so it finds the node already detached.
        kt::RefPtr<kt::Node> keep(n);
        if (remove) n->removeFromParent();
        if (then) then();
    });
    node->runAction(kt::Sequence::create(
        {kt::EaseExponentialIn::create(kt::MoveTo::create(duration, local)), finish}));
}

// Repeats until the action is stopped: appear at the start, move, vanish and wait 2.7 seconds.
// Place puts the node back on each round while it is still hidden, so the jump back is not seen.
void ActionHelper::runMoveHideAction(kt::Node* node, kt::Vec2 from, kt::Vec2 to, float duration) {
    node->setPosition(from);
    node->runAction(kt::RepeatForever::create(kt::Sequence::create(
        {kt::Place::create(from), kt::Show::create(), kt::MoveTo::create(duration, to),
         kt::Hide::create(), kt::DelayTime::create(2.7f)})));
}

// The curved counterpart of runMoveHideAction. It hides by opacity, not visibility, so each round
// sets the node's opacity to 255 whatever it was before.
void ActionHelper::runBezierMoveHideAction(kt::Node* node, kt::Vec2 from, kt::Vec2 to,
                                           float duration) {
    node->setPosition(from);
    node->setVisible(true);
    // The peak is pulled from the higher of the two ends, so the path arches upward either way.
    // From (100, 200) to (500, 300) the control point is (300, 460).
    const kt::Vec2 control{(from.x + to.x) / 2, std::max(from.y, to.y) + 160};
    node->runAction(kt::RepeatForever::create(kt::Sequence::create(
        {kt::Place::create(from), kt::CallFuncN::create([](kt::Node* n) { n->setOpacity(255); }),
         kt::BezierTo::create(duration, {control, control, to}),
         kt::CallFuncN::create([](kt::Node* n) { n->setOpacity(0); }),
         kt::DelayTime::create(2.7f)})));
}

kt::ActionInterval* ActionHelper::getScaleBtnAction() {
    return kt::Sequence::create(
        {kt::ScaleTo::create(0.13f, 1.0f, 0.9f), kt::ScaleTo::create(0.11f, 0.92f, 1.0f),
         kt::ScaleTo::create(0.1f, 1.0f, 0.96f), kt::ScaleTo::create(0.09f, 0.98f, 1.0f),
         kt::ScaleTo::create(0.08f, 1.0f, 0.99f), kt::ScaleTo::create(0.07f, 0.99f, 1.0f)});
}

// The moves are relative and cancel out, so the node bobs around any position. Stopping it halfway
// leaves the node up to 10 above where it began.
kt::Action* ActionHelper::createUpDownPrompt() {
    return kt::RepeatForever::create(kt::Sequence::create(
        {kt::MoveBy::create(0.35f, {0, 10}), kt::MoveBy::create(0.35f, {0, -10})}));
}

// The middle swing covers twice the angle, so it gets twice the time and the speed stays even.
// With a duration of 0.1 one round takes 0.4 seconds and the whole action 0.8. The angles are
// absolute, so the node ends at rotation 0.
kt::ActionInterval* ActionHelper::createRoteAction(float angle, float duration) {
    return kt::Repeat::create(kt::Sequence::create({kt::RotateTo::create(duration, angle),
                                                    kt::RotateTo::create(2 * duration, -angle),
                                                    kt::RotateTo::create(duration, 0)}),
                              2);
}
