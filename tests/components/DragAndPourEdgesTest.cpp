#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/Frame.h"
#include "engine/scenefile/Timeline.h"
#include "framework/components/DragFall.h"
#include "framework/components/LQRect.h"
#include "framework/components/TouchAccleRoteComponent.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/components/TouchNodeComponent.h"
#include "tests/components/EventRecorder.h"
#include "tests/support/OneSceneTest.h"

namespace {

using Keys = std::vector<std::string>;

// Drags and pours as a player makes them, through the app's harness.
class DragEdgeTest : public HarnessTestScene {
protected:
    EventRecorder recorder;
};

// The way home is the elastic ease-out (period 0.3) of a 0.2 s move, and the item stays drawn
// above its siblings until it is home.
TEST_F(DragEdgeTest, ReturnHomeGlidesElasticallyAboveItsSiblings) {
    kt::Node* item = addNode("cob", {150, 150}, {80, 80});
    item->setLocalZOrder(2);
    kt::Node* sibling = addNode("bowl", {600, 900}, {10, 10});
    sibling->setLocalZOrder(3);
    auto* move = TouchMoveComponent::create();
    move->setMoveType(MoveBackHome);
    move->setTarget(LQRect::create({400, 400, 100, 100}));
    item->addComponent(move);
    recorder.listen(move);

    harness().touchDown(0, {150, 150});
    for (kt::Vec2 at : {kt::Vec2{200, 190}, kt::Vec2{250, 220}, kt::Vec2{300, 260}}) {
        harness().stepFrame();
        harness().touchMove(0, at);
    }
    harness().touchUp(0, {300, 260});
    const kt::Vec2 released = item->getPosition();
    ASSERT_EQ(released, (kt::Vec2{300, 260}));
    // The same move, eased the same way, run on a stand-in from the release point.
    kt::Node* reference = addNode("reference", released, {1, 1});
    reference->runAction(kt::EaseElasticOut::create(kt::MoveTo::create(0.2f, {150, 150}), 0.3f));

    bool overshot = false;
    while (recorder.count("ComponentTouchCancle") == 0) {
        SCOPED_TRACE(harness().getTime());
        ASSERT_LT(harness().getTime(), 5.0) << "never came home";
        EXPECT_NEAR(item->getPositionX(), reference->getPositionX(), 1e-3);
        EXPECT_NEAR(item->getPositionY(), reference->getPositionY(), 1e-3);
        overshot = overshot || item->getPositionX() < 150;
        EXPECT_EQ(item->getLocalZOrder(), 500) << "still on top while gliding";
        EXPECT_EQ(scene->getChildren().back(), item);
        harness().stepFrame();
    }
    EXPECT_TRUE(overshot) << "an elastic ease swings past home";
    EXPECT_EQ(item->getPosition(), (kt::Vec2{150, 150}));
    EXPECT_EQ(item->getLocalZOrder(), 2);
    const auto& children = scene->getChildren();
    EXPECT_LT(std::find(children.begin(), children.end(), item),
              std::find(children.begin(), children.end(), sibling))
        << "back behind the sibling drawn above it";
}

// The corn step switches drags off from inside their own listener, mid-touch, and on again
// later: the next drag must be heard in full.
TEST_F(DragEdgeTest, DragSwitchedOffMidTouchWorksAgainWhenSwitchedOn) {
    kt::Node* item = addNode("cob", {150, 150}, {80, 80});
    auto* move = TouchMoveComponent::create();
    item->addComponent(move);
    move->addListners(ComponentTouchMove, [](LQComponent* drag, OperateListner* self) {
        self->setEnable(false);
        drag->setEnabled(false);
    });
    recorder.listen(move);

    harness().drag({150, 150}, {300, 300}, 0.2);
    EXPECT_EQ(recorder.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchMove"}));
    const kt::Vec2 stopped = item->getPosition();
    EXPECT_NE(stopped, (kt::Vec2{150, 150}));
    EXPECT_NE(stopped, (kt::Vec2{300, 300})) << "no longer moved once switched off";

    recorder.clear();
    move->setEnabled(true);
    ASSERT_TRUE(harness().dragNode("cob", {400, 500}, 0.2));
    EXPECT_EQ(item->getPosition(), (kt::Vec2{400, 500}));
    EXPECT_EQ(recorder.keys().front(), "ComponentTouchBegan");
    EXPECT_EQ(recorder.keys().back(), "ComponentTouchEnd");
}

// A fixed priority is served before every scene-graph listener; asked for before the
// component is attached, it is ignored.
TEST_F(DragEdgeTest, FixedPriorityIsServedFirstAndIgnoredBeforeAttachment) {
    kt::Node* below = addNode("below", {320, 480}, {100, 100});
    kt::Node* above = addNode("above", {320, 480}, {100, 100});
    auto* belowTap = TouchNodeComponent::create();
    auto* aboveTap = TouchNodeComponent::create();
    belowTap->setTouchPorit(-5);  // not attached yet: nothing to re-register
    below->addComponent(belowTap);
    above->addComponent(aboveTap);
    EventRecorder belowEvents, aboveEvents;
    belowEvents.listen(belowTap);
    aboveEvents.listen(aboveTap);

    harness().tap({320, 480});
    EXPECT_TRUE(belowEvents.events.empty()) << "scene-graph order: the node on top first";
    EXPECT_EQ(aboveEvents.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));

    aboveEvents.clear();
    belowTap->setTouchPorit(-5);
    harness().tap({320, 480});
    EXPECT_EQ(belowEvents.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
    EXPECT_TRUE(aboveEvents.events.empty()) << "swallowed by the fixed-priority listener";

    // Gone with its node: the dispatcher must not call into it any more.
    belowEvents.clear();
    below->removeFromParent();
    harness().stepFrame();
    harness().tap({320, 480});
    EXPECT_TRUE(belowEvents.events.empty());
    EXPECT_EQ(aboveEvents.keys(), (Keys{"ComponentTouchBegan", "ComponentTouchEnd"}));
}

// A bottle carried to the bowl with the gravity pour, its "pouring" key frames given per case.
class PourEdgeTest : public DragEdgeTest {
protected:
    void SetUp() override {
        DragEdgeTest::SetUp();
        bottle = addNode("bottle", {150, 200}, {100, 100});
        timeline = kt::ActionTimeline::create();
        timeline->addAnimationInfo({"pouring", 10, 20});
    }
    void addFrame(kt::Frame* frame) {
        auto* track = kt::Timeline::create(frame->getProperty(), 1, "bottle");
        track->addFrame(frame);
        timeline->addTimeline(track);
    }
    DragFall* attach(bool needGravity) {
        auto* fall = DragFall::create();
        fall->setNeedGravity(needGravity);
        fall->setTargetRect({400, 400, 200, 200});
        bottle->addComponent(fall);
        fall->getFrameStatus()->setSearchAction(timeline);
        return fall;
    }

    kt::Node* bottle = nullptr;
    kt::ActionTimeline* timeline = nullptr;
};

TEST_F(PourEdgeTest, GravityPourAngleComesFromRotationOrNearlyEqualSkews) {
    struct Case {
        const char* name;
        float startRotation;
        bool skewFrame;
        kt::Vec2 skew;
        float endRotation;
        kt::Vec2 skewAfter;
    };
    const Case cases[] = {
        {"no key frame: the bottle's own rotation", 20, false, {}, 20, {0, 0}},
        {"skews within a degree: a rotation", 0, true, {-40, -40.5f}, -40, {0, 0}},
        {"skews a degree or more apart: skewed", 0, true, {10, 11}, 0, {10, 11}},
        {"a skew rotation of 250 is -110, clamped", 0, true, {250.2f, 250}, -55, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh app per case
        SetUp();
        bottle->setRotation(c.startRotation);
        if (c.skewFrame) {
            auto* frame = kt::Frame::create(kt::FrameProperty::Skew, 10);
            frame->setSkew(c.skew.x, c.skew.y);
            addFrame(frame);
        }
        DragFall* fall = attach(true);
        harness().drag({150, 200}, {450, 450}, 0.2);
        harness().step(0.5);
        auto* tilt =
            static_cast<TouchAccleRoteComponent*>(fall->getComponent("TouchAccleRoteComponent"));
        ASSERT_NE(tilt, nullptr);
        EXPECT_TRUE(tilt->isEnabled());
        EXPECT_FLOAT_EQ(tilt->getEndRote(), c.endRotation);
        EXPECT_FLOAT_EQ(bottle->getSkewX(), c.skewAfter.x);
        EXPECT_FLOAT_EQ(bottle->getSkewY(), c.skewAfter.y);
    }
}

// The editor timeline stops driving the bottle when it leaves the scene, unless told not to.
TEST_F(PourEdgeTest, FrameStatusIsRemovedOnExitOnlyWhenAutoRemoveIsOn) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove);
        TearDown();
        SetUp();
        auto* frame = kt::Frame::create(kt::FrameProperty::Position, 10);
        frame->setPosition({500, 520});
        addFrame(frame);
        timeline->getTimelines().front()->bindNode(bottle);  // as the scene file binds it
        ASSERT_EQ(timeline->getTimelines().front()->getNode(), bottle);
        DragFall* fall = attach(false);
        fall->setAutoRemoveFrameStatus(autoRemove);
        kt::RefPtr<kt::Node> keep(bottle);
        bottle->removeFromParent();
        EXPECT_EQ(timeline->getTimelines().front()->getNode(), autoRemove ? nullptr : bottle);
    }
}

}  // namespace
