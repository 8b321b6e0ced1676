/*
 * Plays drags and taps by node name through the harness and checks what the touch components make
 * of them. Each test adds named nodes to the scene, attaches one component, subscribes the
 * recorder and only then sends the gesture. The recorded events and the final place of the node
 * tell a hit, a miss and a tap apart.
 */
#include <string>
#include <vector>

#include "framework/components/LQRect.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/components/TouchNodeComponent.h"
#include "tests/components/EventRecorder.h"
#include "tests/support/OneSceneTest.h"

namespace {

using Keys = std::vector<std::string>;

// The same drags as a player makes them, through the app's harness.
class HarnessDragTest : public HarnessTestScene {
protected:
    EventRecorder recorder;
};

TEST_F(HarnessDragTest, CobDraggedOntoTheSecondBowlStaysThere) {
    addNode("table", {320, 300}, {640, 600});
    kt::Node* cob = addNode("cob", {150, 150}, {80, 120});
    auto* move = TouchMoveComponent::create();
    move->setMoveType(MoveBackHome);
    // The drop at (500, 500) lies in the second rectangle, which spans 400 to 600 both ways, so
    // the end event carries index 1, counted from 0.
    move->setTargets({LQRect::create({0, 800, 100, 100}), LQRect::create({400, 400, 200, 200})});
    cob->addComponent(move);
    recorder.listen(move);

    ASSERT_TRUE(harness().dragNode("cob", {500, 500}, 0.3));
    EXPECT_EQ(recorder.events.front(), "ComponentTouchBegan");
    EXPECT_EQ(recorder.events.back(), "ComponentTouchEnd:1");
    EXPECT_EQ(cob->getLocalZOrder(), 500);
    EXPECT_EQ(scene->getChildren().back(), cob);
    // Longer than the glide home, so a return started by mistake would have reported its cancel by
    // now.
    harness().step(0.5);
    EXPECT_EQ(recorder.count("ComponentTouchCancle"), 0);
}

TEST_F(HarnessDragTest, CobDroppedBesideTheBowlGlidesHome) {
    kt::Node* cob = addNode("cob", {150, 150}, {80, 120});
    cob->setLocalZOrder(3);
    auto* move = TouchMoveComponent::create();
    move->setMoveType(MoveBackHome);
    move->setTarget(LQRect::create({400, 400, 200, 200}));
    cob->addComponent(move);
    recorder.listen(move);

    // x = 300 is left of the target's edge at 400, so this is a miss.
    ASSERT_TRUE(harness().dragNode("cob", {300, 600}, 0.3));
    // The cancel is sent on arrival, so waiting for it makes the position check below meaningful.
    EXPECT_TRUE(
        harness().waitFor([&] { return recorder.count("ComponentTouchCancle") == 1; }, 0.25));
    EXPECT_EQ(cob->getPosition(), (kt::Vec2{150, 150}));
    EXPECT_EQ(cob->getLocalZOrder(), 3);
    EXPECT_EQ(recorder.count("ComponentTouchEnd"), 0);
}

TEST_F(HarnessDragTest, TapOnAButtonNodeEndsInsideIt) {
    kt::Node* button = addNode("machine", {320, 480}, {200, 200});
    auto* tap = TouchNodeComponent::create();
    button->addComponent(tap);
    recorder.listen(tap);
    ASSERT_TRUE(harness().tapNode("machine"));
    // A tap by name lands on the node's centre and sends no move event.
    EXPECT_EQ(recorder.events, (Keys{"ComponentTouchBegan", "ComponentTouchEnd:(320,480)"}));
}

}  // namespace
