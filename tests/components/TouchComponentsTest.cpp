/*
 * Covers the polygon test used for drop targets, and then the drag, tap and line components, by
 * sending touches to nodes in a shown scene. Most drag tests start from makeDraggable, which sets
 * up an item with a recorder already listening. A gesture is then played and run lets glides and
 * rest checks finish. Many event lists are compared whole and in order, so an added, lost or
 * reordered event fails them.
 */
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "framework/components/LQRect.h"
#include "framework/components/PolygonHelp.h"
#include "framework/components/TouchLineComonent.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/components/TouchNodeComponent.h"
#include "tests/components/ComponentTestScene.h"
#include "tests/components/EventRecorder.h"

namespace {

using Keys = std::vector<std::string>;

class TouchComponentsTest : public ComponentTestScene {
protected:
    // An item of 100 x 100 centred at (200, 200) among two siblings, with a drag component.
    TouchMoveComponent* makeDraggable(int moveType) {
        // The sibling has the higher z-order, 3 against 2, so the item becomes the last child only
        // when a drag raises it.
        sibling = addNode({600, 900}, {10, 10}, nullptr, 3);
        item = addNode({200, 200}, {100, 100}, nullptr, 2);
        auto* move = TouchMoveComponent::create();
        move->setMoveType(moveType);
        item->addComponent(move);
        recorder.listen(move);
        return move;
    }

    // Set by makeDraggable; the item and sibling stay null in tests that build their own nodes.
    kt::Node* item = nullptr;
    kt::Node* sibling = nullptr;
    EventRecorder recorder;
};

// --- Crossing test ---------------------------------------------------------------------------

TEST_F(TouchComponentsTest, RectangleEdgesFollowTheCrossingTestComparisons) {
    // The arguments are x, y, width and height, so this covers 100 to 300 across and 100 to 200
    // up. The corners run from bottom-left by way of bottom-right.
    LQRect* rect = LQRect::create({100, 100, 200, 100});
    const std::vector<kt::Vec2> corners = {{100, 100}, {300, 100}, {300, 200}, {100, 200}};
    EXPECT_EQ(rect->getPolygonPoits(), corners);
    EXPECT_EQ(rect->getMidPos(), (kt::Vec2{200, 150}));

    struct Case {
        kt::Vec2 point;
        bool inside;
    };
    // The left and bottom sides count as inside, the right and top sides as outside. Of two
    // rectangles that share a side, only one therefore claims a point on it.
    const Case cases[] = {
        {{200, 150}, true},   // middle
        {{100, 150}, true},   // left side
        {{300, 150}, false},  // right side
        {{200, 100}, true},   // bottom side
        {{200, 200}, false},  // top side
        {{100, 100}, true},   // bottom-left corner
        {{100, 200}, false},  // top-left corner
        {{99.9f, 150}, false},
        {{200, 250}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(rect->containsPoint(c.point), c.inside);
    }
    // The bare crossing test finds no point inside an empty polygon; it is LQPolygon that treats
    // having no points as accepting everything.
    EXPECT_FALSE(PolygonHelp::isPointInPolygon({0, 0}, {}));
    EXPECT_TRUE(LQPolygon::create({})->containsPoint({-5000, 7})) << "an empty target takes all";
    // An empty inner polygon fits, as it has no point that could lie outside.
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({}, corners));
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({{150, 150}, {250, 120}}, corners));
    // One vertex outside is enough to fail: x = 350 is past the right side at 300.
    EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{150, 150}, {350, 120}}, corners));
}

TEST_F(TouchComponentsTest, PointConversionsAreRelativeToTheNodeCentre) {
    kt::Node* node = addNode({300, 300}, {100, 50});
    node->setScale(2);
    // The result is in the node's own space, so scale plays no part: half the size, (50, 25), is
    // added to each point, and (10, 5) becomes (60, 30).
    EXPECT_EQ(PolygonHelp::convertoNodePoints(node, {{0, 0}, {10, 5}}),
              (std::vector<kt::Vec2>{{50, 25}, {60, 30}}));
    // In world space the offset is scaled by 2 and added to the centre, so (10, 5) becomes (320,
    // 310).
    EXPECT_EQ(PolygonHelp::convertoWordPoints(node, {{0, 0}, {10, 5}}),
              (std::vector<kt::Vec2>{{300, 300}, {320, 310}}));
    EXPECT_TRUE(PolygonHelp::convertoWordPoints(nullptr, {{1, 1}}).empty());
}

// --- TouchMoveComponent ----------------------------------------------------------------------

TEST_F(TouchComponentsTest, ReturnHomeDragReleasedInSecondTargetStaysOnTop) {
    TouchMoveComponent* move = makeDraggable(MoveBackHome);
    LQRect* first = LQRect::create({0, 600, 100, 100});
    LQRect* second = LQRect::create({400, 400, 100, 100});
    // The order of this list matters, since the end event reports the index of the target that was
    // hit.
    move->setTargets({first, second});

    // Presses at the first point and moves to the second in four steps, which the move count below
    // relies on. The finger stays down until touchUp.
    dragTo({200, 200}, {450, 450});
    EXPECT_EQ(item->getPosition(), (kt::Vec2{450, 450}));
    EXPECT_EQ(item->getLocalZOrder(), 500);
    EXPECT_EQ(scene->getChildren().back(), item) << "raised above its siblings";
    EXPECT_EQ(move->getOldZorder(), 2);
    touchUp({450, 450});

    EXPECT_EQ(recorder.events.front(), "ComponentTouchBegan");
    EXPECT_EQ(recorder.events.back(), "ComponentTouchEnd:1");
    EXPECT_EQ(recorder.count("ComponentTouchMove"), 4);
    run(0.5f);
    EXPECT_EQ(item->getLocalZOrder(), 500) << "placed items stay raised";
    EXPECT_EQ(item->getPosition(), (kt::Vec2{450, 450}));
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 0);
}

TEST_F(TouchComponentsTest, ReturnHomeDragReleasedOutsideGoesBackInTwoTenths) {
    TouchMoveComponent* move = makeDraggable(MoveBackHome);
    // Spans 400 to 500 both ways, so the release at (300, 260) misses it.
    move->setTarget(LQRect::create({400, 400, 100, 100}));

    dragTo({200, 200}, {300, 260});
    touchUp({300, 260});
    EXPECT_EQ(recorder.count("ComponentTouchEnd"), 0);
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 0) << "not before it is home";
    EXPECT_NE(item->getActionByTag(TouchMoveComponent::backActionTag), nullptr);
    run(0.1f);
    EXPECT_NE(item->getPosition(), (kt::Vec2{300, 260})) << "gliding home";
    // 0.15 s into the glide of 0.2 s, so the cancel must still be outstanding; the next 0.05 s
    // brings it.
    run(0.05f);
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 0);
    run(0.05f);
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 1);
    EXPECT_EQ(item->getPosition(), (kt::Vec2{200, 200})) << "exactly home";
    EXPECT_EQ(item->getLocalZOrder(), 2) << "its old z-order back";
    EXPECT_EQ(move->getOldZorder(), 0) << "record discarded";
    EXPECT_EQ(recorder.count("ComponentTouchEnd"), 0);

    // The start position is kept: a drag begun elsewhere still returns to the first home.
    item->setPosition({250, 250});
    dragTo({250, 250}, {320, 320});
    touchUp({320, 320});
    run(0.25f);
    EXPECT_EQ(item->getPosition(), (kt::Vec2{200, 200}));
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 2);

    // Replaces the remembered home, so the item now goes to neither its first home nor the place
    // where this drag began.
    move->setOrnagnalPos({100, 120});
    item->setPosition({250, 250});
    dragTo({250, 250}, {320, 320});
    touchUp({320, 320});
    run(0.25f);
    EXPECT_EQ(item->getPosition(), (kt::Vec2{100, 120}));
}

TEST_F(TouchComponentsTest, CancelledTouchSendsEveryTypeBackOrRestoresItsZOrder) {
    TouchMoveComponent* move = makeDraggable(MoveBackHome);
    move->setTarget(LQRect::create({400, 400, 100, 100}));
    dragTo({200, 200}, {450, 450});  // over the target, but the touch is cancelled
    touchCancel({450, 450});
    run(0.25f);
    EXPECT_EQ(item->getPosition(), (kt::Vec2{200, 200}));
    EXPECT_EQ(recorder.keys().back(), "ComponentTouchCancle");
    EXPECT_EQ(recorder.count("ComponentTouchEnd"), 0);

    recorder.clear();
    // The type can be changed on a component already in use and applies to the next drag.
    move->setMoveType(MoveFree);
    dragTo({200, 200}, {300, 300});
    EXPECT_EQ(item->getLocalZOrder(), 500);
    touchCancel({300, 300});
    EXPECT_EQ(recorder.keys().back(), "ComponentTouchCancle");
    // No time has been run since the cancel: without a glide to wait for, the z-order is restored
    // at once.
    EXPECT_EQ(item->getLocalZOrder(), 2);
    EXPECT_EQ(item->getPosition(), (kt::Vec2{300, 300})) << "no return for the other types";
}

TEST_F(TouchComponentsTest, FreeDragEndsWithoutPayloadAndStays) {
    TouchMoveComponent* move = makeDraggable(MoveFree);
    move->setTarget(LQRect::create({400, 400, 100, 100}));
    dragTo({200, 200}, {300, 300});
    touchUp({300, 300});
    run(0.5f);
    // A target is set and missed, yet this type reports no index and does not send the item home.
    EXPECT_EQ(recorder.events.back(), "ComponentTouchEnd");
    EXPECT_EQ(item->getPosition(), (kt::Vec2{300, 300}));
    EXPECT_EQ(item->getLocalZOrder(), 500);
    // The 100 points each way are covered in four moves, hence 25 in each.
    EXPECT_EQ(recorder.events[1], "ComponentTouchMove:(25,25)") << "payload: the world delta";
}

TEST_F(TouchComponentsTest, BringToTopOffKeepsZOrder) {
    TouchMoveComponent* move = makeDraggable(MoveBackHome);
    move->setBrintTop(false);
    dragTo({200, 200}, {300, 300});
    // Checked while the finger is still down, when an item with the default setting would be at
    // 500.
    EXPECT_EQ(item->getLocalZOrder(), 2);
    touchUp({300, 300});
    run(0.25f);
    EXPECT_EQ(item->getLocalZOrder(), 2);
}

TEST_F(TouchComponentsTest, ReportTargetTypeReportsMinusOneOutside) {
    TouchMoveComponent* move = makeDraggable(MoveReportTarget);
    // The second target spans 0 to 120 both ways, so only the touch at (100, 100) hits, with index
    // 1.
    move->setTargets({LQRect::create({400, 400, 100, 100}), LQRect::create({0, 0, 120, 120})});
    dragTo({200, 200}, {300, 300}, 2);  // (250,250), (300,300): outside both
    touchMove({100, 100});                 // inside the second
    touchMove({300, 300});
    touchUp({300, 300});
    // This type sends its index with each move in place of the plain move event, and the end event
    // gives the index at the release.
    EXPECT_EQ(recorder.events,
              (Keys{"ComponentTouchBegan", "ComponentTouchMoveInRect:-1",
                    "ComponentTouchMoveInRect:-1", "ComponentTouchMoveInRect:1",
                    "ComponentTouchMoveInRect:-1", "ComponentTouchEnd:-1"}));
    EXPECT_EQ(item->getPosition(), (kt::Vec2{300, 300}));
    EXPECT_EQ(item->getLocalZOrder(), 500) << "the z-order record stays on a miss";
    EXPECT_EQ(move->getOldZorder(), 2);
}

TEST_F(TouchComponentsTest, InsideTargetsTypeOnlyMovesWhereThePolygonFits) {
    TouchMoveComponent* move = makeDraggable(MoveInsideTargets);
    // Spans 100 to 400 both ways; all corners of the check polygon have to stay within it for a
    // move to be accepted.
    move->setTarget(LQRect::create({100, 100, 300, 300}));
    // A 40 x 40 square around the item's centre, in its node space.
    move->setCheckPolygon(LQPolygon::create({{30, 30}, {70, 30}, {70, 70}, {30, 70}}));
    touchDown({200, 200});
    touchMove({300, 300});  // square spans 280..320: fits
    // The move is refused and the item stays at (300, 300), but ComponentTouchMoveALL still
    // reports the delta of (90, 0).
    touchMove({390, 300});  // square reaches 410: outside
    // The delta (-140, -50) is counted from the refused touch at (390, 300). The item still ends
    // under the finger at (250, 250); adding that delta to its place at (300, 300) would have
    // given (160, 250).
    touchMove({250, 250});
    touchUp({250, 250});
    EXPECT_EQ(recorder.events,
              (Keys{"ComponentTouchBegan", "ComponentTouchMove:(100,100)",
                    "ComponentTouchMoveALL:(100,100)", "ComponentTouchMoveALL:(90,0)",
                    "ComponentTouchMove:(-140,-50)", "ComponentTouchMoveALL:(-140,-50)",
                    "ComponentTouchEnd"}));
    EXPECT_EQ(item->getPosition(), (kt::Vec2{250, 250}));

    // Without a check polygon only the check point counts.
    move->setCheckPolygon(nullptr);
    touchDown({250, 250});
    // The same place was refused above because of the square's corners; the point itself is within
    // 400.
    touchMove({390, 300});
    EXPECT_EQ(item->getPosition(), (kt::Vec2{390, 300}));
    touchUp({390, 300});
}

TEST_F(TouchComponentsTest, RestingFingerReportsStandAfterFourTenths) {
    TouchMoveComponent* move = makeDraggable(MoveFree);
    touchDown({200, 200});
    touchMove({203, 200});  // at most 4 points: resting
    run(0.2f);
    // The check started by the first small move fires 0.4 s after that move. Were it restarted
    // here, only 0.2 s would have passed by the count below and there would be no event.
    touchMove({205, 201});  // still resting: the pending check keeps its time
    run(0.2f);
    EXPECT_EQ(recorder.count("ComponentTouchMoveStand"), 1);

    // Only about 1.4 points from the last touch, so a new rest check starts now that the first has
    // fired.
    touchMove({206, 200});
    // Stops short of 0.4 s, so the check is still pending when the next move, 14 points long,
    // cancels it.
    run(0.3f);
    touchMove({220, 200});  // a real move cancels the pending check
    run(0.5f);
    EXPECT_EQ(recorder.count("ComponentTouchMoveStand"), 1);
    EXPECT_TRUE(move->isMoving());
    touchUp({220, 200});
}

TEST_F(TouchComponentsTest, DisabledDragHearsNoTouchesUntilEnabledAgain) {
    TouchMoveComponent* move = makeDraggable(MoveFree);
    move->setEnabled(false);
    dragTo({200, 200}, {300, 300});
    touchUp({300, 300});
    EXPECT_TRUE(recorder.events.empty());
    // A disabled component delivers no events in any case, so it is the unmoved item that proves
    // the touches were not handled.
    EXPECT_EQ(item->getPosition(), (kt::Vec2{200, 200}));

    move->setEnabled(true);
    dragTo({200, 200}, {300, 300});
    touchUp({300, 300});
    EXPECT_EQ(item->getPosition(), (kt::Vec2{300, 300}));
    EXPECT_EQ(recorder.events.back(), "ComponentTouchEnd");
}

TEST_F(TouchComponentsTest, TouchOutsideTheOwnerPassesToTheNodeBehind) {
    // Spans 50 to 350 both ways, while the item in front of it spans only 150 to 250.
    kt::Node* back = addNode({200, 200}, {300, 300}, nullptr, 0);
    auto* behind = TouchNodeComponent::create();
    back->addComponent(behind);
    EventRecorder behindEvents;
    behindEvents.listen(behind);
    makeDraggable(MoveFree);  // drawn above `back`

    touchDown({300, 300});  // outside the item, inside `back`
    touchUp({300, 300});
    EXPECT_EQ(behindEvents.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
    EXPECT_TRUE(recorder.events.empty());

    behindEvents.clear();
    touchDown({200, 200});  // on the item, which swallows it
    touchUp({200, 200});
    EXPECT_TRUE(behindEvents.events.empty());
    EXPECT_EQ(recorder.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
}

TEST_F(TouchComponentsTest, DetachedComponentHearsNothingAndHearsAgainWhenReattached) {
    kt::Node* button = addNode({200, 200}, {100, 100});
    auto* tap = TouchNodeComponent::create();
    // Keeps the component alive between its removal from one node and its addition to the other.
    kt::RefPtr<TouchNodeComponent> keep(tap);
    button->addComponent(tap);
    button->removeComponent(tap);
    recorder.listen(tap);  // listeners were dropped on removal; these are new
    touchDown({200, 200});
    touchUp({200, 200});
    EXPECT_TRUE(recorder.events.empty());

    kt::Node* other = addNode({400, 400}, {100, 100});
    // Adding it to a new node makes it take touches again, now within the bounds of that node.
    other->addComponent(tap);
    touchDown({400, 400});
    touchUp({400, 400});
    EXPECT_EQ(recorder.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
}

// --- TouchNodeComponent and TouchLineComonent ------------------------------------------------

TEST_F(TouchComponentsTest, NodeTouchReportsLocationsAndCancelsOutside) {
    kt::Node* button = addNode({200, 200}, {100, 100});
    auto* tap = TouchNodeComponent::create();
    button->addComponent(tap);
    recorder.listen(tap);

    touchDown({300, 300});  // outside: refused
    touchUp({300, 300});
    EXPECT_TRUE(recorder.events.empty());

    touchDown({210, 220});
    EXPECT_EQ(tap->getLocationPoint(), (kt::Vec2{210, 220}));
    // About 2.2 points from the press, little enough to start the rest check that reports after
    // the release.
    touchMove({212, 221});
    touchUp({230, 240});
    EXPECT_EQ(recorder.events, (Keys{"ComponentTouchBegan", "ComponentTouchMove:(212,221)",
                                     "ComponentTouchEnd:(230,240)"}));
    EXPECT_EQ(button->getPosition(), (kt::Vec2{200, 200})) << "the owner does not move";
    run(0.4f);
    EXPECT_EQ(recorder.keys().back(), "ComponentTouchMoveStand")
        << "the rest check survives the release";

    recorder.clear();
    touchDown({210, 220});
    // Leaving the node does not end the touch: the move is still reported, and only the place of
    // the release decides between end and cancel.
    touchMove({400, 400});
    touchUp({400, 400});
    EXPECT_EQ(recorder.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchMove",
                                     "ComponentTouchCancle"}));
    touchDown({210, 220});
    // The point is inside the node, yet a cancelled touch is never reported as an end.
    touchCancel({210, 220});
    EXPECT_EQ(recorder.keys().back(), "ComponentTouchCancle");
}

TEST_F(TouchComponentsTest, LineTouchReportsOnlyTheMovementAlongItsDirection) {
    kt::Node* parent = addNode({320, 480}, {640, 960});
    parent->setScale(2);  // parent-space units are half the world's
    kt::Node* handle = addNode({320, 480}, {100, 100}, parent);
    auto* line = TouchLineComonent::create();
    // The direction applies in the parent's space, where the handle's position is measured too.
    line->setDirection({0, 1});
    handle->addComponent(line);
    recorder.listen(line);

    touchDown({320, 480});
    touchMove({340, 520});  // world (20, 40): parent (10, 20)
    touchUp({340, 520});
    // Of the parent-space movement (10, 20), only the part along (0, 1) is kept, which leaves (0,
    // 20).
    EXPECT_EQ(recorder.events[1], "ComponentTouchMove:(0,20)");
    // The component only reports the movement; placing the handle is left to the listener.
    EXPECT_EQ(handle->getPosition(), (kt::Vec2{320, 480}));
    run(0.5f);
    EXPECT_EQ(recorder.count("ComponentTouchMoveStand"), 0) << "no rest check on a line";
}

}  // namespace
