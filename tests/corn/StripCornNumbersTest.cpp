// The step's numbers: the drop target, the rub threshold, each kernel's body, the hints and
// the delays between a cob's last kernel, the next cob and the finale.
#include <algorithm>
#include <set>

#include "StripCornFixture.h"
#include "game/popcorn/PopcornMachineLayer.h"
#include "engine/physics/PhysicsShape.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchMoveComponent.h"
#include "game/particleLayer.h"

namespace {

// Checks the timing, geometry and physics of the corn-stripping step by moving the harness clock
// and comparing what the scene shows with literal numbers. The cob drags exist only once the plate
// has landed, so the tests let that happen first, then lift a cob over the bowl, and only then rub
// it. Steps add up within a test, so each length depends on the ones before it; most checks come
// in pairs just before and just after an expected moment.
class StripCornNumbersTest : public StripCornTest {
protected:
    // Null until the step has added the component to the cob, which is how the first test sees
    // that dragging is not yet set up. The cob node itself must exist.
    TouchMoveComponent* dragOf(int i) {
        return dynamic_cast<TouchMoveComponent*>(node(cob(i))->getComponent("TouchMoveComponent"));
    }
    // Drops the cob of index 2, yet finds it as held(0): held nodes are numbered apart from the
    // cobs on the plate. A failed assertion here ends this helper, not the test that called it.
    void takeCob() {
        dropCob(2, overBowl());
        ASSERT_TRUE(node(held(0))->isVisible());
    }
    // The kernel a finger moving from `from` to `to` knocks off, if any.
    kt::Node* kernelFromMove(kt::Vec2 from, kt::Vec2 to) {
        // The list is copied before the touch so that a new kernel can be told from those already
        // in the bowl. If several are new, the last in the list is returned; if none is, null.
        std::vector<kt::Node*> before = kernels();
        harness().touchDown(kRubFinger, from);
        harness().touchMove(kRubFinger, to);
        kt::Node* made = nullptr;
        for (kt::Node* kernel : kernels())
            if (std::find(before.begin(), before.end(), kernel) == before.end()) made = kernel;
        harness().touchUp(kRubFinger, to);
        return made;
    }
    bool hasOverlay() {
        for (kt::Node* child : screen->getChildren())
            if (dynamic_cast<particleLayer*>(child)) return true;
        return false;
    }
    // The machine step has replaced the running scene (the incoming one while the page turns).
    int machineScreens() {
        // Looks only at direct children of the running scene; each comparison adds 0 or 1, and no
        // running scene gives 0.
        int found = 0;
        if (kt::Scene* scene = harness().getRunningScene())
            for (kt::Node* child : scene->getChildren())
                found += dynamic_cast<PopcornMachineLayer*>(child) != nullptr;
        return found;
    }
};

TEST_F(StripCornNumbersTest, TheCobsBecomeDraggableWhenThePlateHasArrived) {
    // The plate starts 0.5 s after the screen appears and flies for 1.25 s.
    harness().step(1.65);
    EXPECT_EQ(dragOf(0), nullptr);
    harness().step(0.2);
    for (int i = 0; i < 3; ++i) EXPECT_NE(dragOf(i), nullptr) << i;
}

TEST_F(StripCornNumbersTest, TheDropTargetIsTheBowlMadeFiveHundredPointsTaller) {
    waitForPlate();
    const kt::Rect bowl = NodeHelper::getNodeRectInWorld(node("bowl"));
    struct Case {
        kt::Vec2 point;
        int index;
    };
    // Index 0 is a hit and -1 a miss. With the bowl's top at y 300, say, 799 hits and 801 misses,
    // while the bottom and sides stay where the bowl has them. The point 250 above the top at the
    // left edge shows that the added height keeps the full width.
    const Case cases[] = {
        {{bowl.getMidX(), bowl.getMinY() + 1}, 0},
        {{bowl.getMidX(), bowl.getMaxY() + 499}, 0},
        {{bowl.getMidX(), bowl.getMaxY() + 501}, -1},
        {{bowl.getMidX(), bowl.getMinY() - 1}, -1},
        {{bowl.getMinX() + 1, bowl.getMaxY() + 250}, 0},
        {{bowl.getMinX() - 1, bowl.getMidY()}, -1},
        {{bowl.getMaxX() + 1, bowl.getMidY()}, -1},
    };
    for (int i = 0; i < 3; ++i)
        for (const Case& c : cases)
            EXPECT_EQ(dragOf(i)->getTargetIndex(c.point), c.index)
                << "cob " << i << " at " << c.point.x << "," << c.point.y;
}

TEST_F(StripCornNumbersTest, RubbingNeedsTenPointsFromTheLastAcceptedTouch) {
    waitForPlate();
    takeCob();
    const kt::Vec2 at = centre(held(0));
    struct Case {
        std::vector<kt::Vec2> moves;  // relative to the touch down
        int kernels;
    };
    // The distance is a straight line: 6 and 8 give the root of 100, which is 10, while 5.9 and 8
    // give about 9.94. In the third case the second move is only 4 from the first but 10 from the
    // touch down, so a rejected move must not become the new origin. In the last, the finger
    // travels 17 points in all but is never 10 from the start.
    const Case cases[] = {
        {{{6, 8}}, 1},           // exactly 10 points
        {{{5.9f, 8}}, 0},        // just under
        {{{0, 6}, {0, 10}}, 1},  // measured from the touch down, not from the small move
        {{{0, 9}, {0, 1}}, 0},
    };
    for (const Case& c : cases) {
        const std::size_t before = kernels().size();
        harness().touchDown(kRubFinger, at);
        for (const kt::Vec2& move : c.moves) harness().touchMove(kRubFinger, at + move);
        EXPECT_EQ(kernels().size() - before, static_cast<std::size_t>(c.kernels))
            << "last move " << c.moves.back().x << "," << c.moves.back().y;
        harness().touchUp(kRubFinger, at);
        harness().stepFrame();
    }
}

TEST_F(StripCornNumbersTest, EachKernelIsACircleOfEighteenTimesItsScaleThrownInwardsNearTheRim) {
    waitForPlate();
    takeCob();
    kt::Node* bowl = node("bowl");
    const float middle = bowl->getContentSize().width / 2;
    const kt::Vec2 bowlCentre = centre("bowl");
    const float rubY = centre(held(0)).y;
    struct Case {
        float offset;  // of the finger from the bowl's middle
        kt::Vec2 velocity;
    };
    // Within 100 points of the middle a kernel goes straight up at 120; at 130 it gets 90
    // sideways, towards the middle, and only 100 upwards. The table places the change somewhere
    // between 100 and 130 on both sides.
    const Case cases[] = {
        {-130, {90, 100}}, {-100, {0, 120}}, {0, {0, 120}}, {100, {0, 120}}, {130, {-90, 100}},
    };
    std::set<int> zOrders;
    for (const Case& c : cases) {
        const kt::Vec2 to{bowlCentre.x + c.offset, rubY};
        // Starting 15 points to the left passes the ten-point threshold in a single move, so the
        // kernel appears at the end point.
        kt::Node* kernel = kernelFromMove(to - kt::Vec2{15, 0}, to);
        ASSERT_NE(kernel, nullptr) << c.offset;
        const kt::Vec2 expectedAt = bowl->convertToNodeSpace(to);
        EXPECT_NEAR(kernel->getPosition().x, expectedAt.x, 0.01) << c.offset;
        EXPECT_NEAR(kernel->getPosition().y, expectedAt.y, 0.01) << c.offset;
        // The offset was added in world coordinates; this confirms that it is the same in the
        // bowl's own space, before the velocity is judged by it.
        ASSERT_FLOAT_EQ(kernel->getPosition().x - middle, c.offset);

        kt::PhysicsBody* body = kt::PhysicsBody::getBody(kernel);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->getVelocity().x, c.velocity.x, 0.01) << c.offset;
        EXPECT_NEAR(body->getVelocity().y, c.velocity.y, 0.01) << c.offset;

        const float scale = kernel->getScale();
        // The scale is one of the hundredths from 0.90 to 0.99. Rounding recovers the whole number
        // despite float error, and the next check shows that nothing finer was used. A scale of
        // 0.93 then needs a radius of 18 * 0.93 = 16.74.
        const int hundredths = static_cast<int>(std::lround(scale * 100));
        EXPECT_TRUE(hundredths >= 90 && hundredths <= 99) << scale;
        EXPECT_NEAR(scale, hundredths / 100.0f, 1e-5);
        ASSERT_EQ(body->getShapes().size(), 1u);
        EXPECT_EQ(body->getShapes()[0]->getType(), kt::PhysicsShapeType::CIRCLE);
        EXPECT_NEAR(body->getShapes()[0]->getRadius(), 18 * scale, 1e-4);
        EXPECT_GE(kernel->getLocalZOrder(), 0);
        EXPECT_LE(kernel->getLocalZOrder(), 2);
        zOrders.insert(kernel->getLocalZOrder());
        const float rotation = kernel->getRotation();
        EXPECT_TRUE(rotation >= 0 && rotation < 360 && rotation == std::floor(rotation))
            << rotation;
        harness().stepFrame();
    }
}

TEST_F(StripCornNumbersTest, TheHintsShowTheWayToTheBowlAndThenHowToRub) {
    harness().step(1.8);  // the cob drags are just set up: the toss hint starts at the plate
    kt::Node* hand = node("finger");
    const kt::Vec2 plate =
        node("plate")->getParent()->convertToWorldSpace(node("plate")->getPosition());
    const kt::Vec2 bowl =
        node("bowl")->getParent()->convertToWorldSpace(node("bowl")->getPosition());
    auto handAt = [&] { return hand->getParent()->convertToWorldSpace(hand->getPosition()); };
    EXPECT_TRUE(hand->isVisible());
    EXPECT_LT((handAt() - plate).length(), 60) << "0.05 s into a 1.3 s toss";
    // Now at 3.1 s, 0.05 s after a toss running from 1.75 s to 3.05 s, so the hand has reached the
    // bowl and faded out.
    harness().step(1.3);
    EXPECT_LT((handAt() - bowl).length(), 1.0f);
    EXPECT_EQ(hand->getOpacity(), 0);

    takeCob();
    kt::Node* rubbed = node(held(0));
    const kt::Vec2 middle = rubbed->convertToWorldSpace(
        {rubbed->getContentSize().width / 2, rubbed->getContentSize().height / 2});
    // The drop returns a frame after the lift: the hint has moved for one frame.
    EXPECT_NEAR(handAt().y, middle.y, 0.01);
    // The rub runs from 50 left of the middle to 50 right in 0.8 s, or 125 points a second. One
    // frame of 1/60 s is about 2.1 points, so the hand is near middle.x - 47.9.
    EXPECT_NEAR(handAt().x, middle.x - 50 + 100 / 0.8f / 60, 0.5f);
    harness().step(0.4);
    EXPECT_LT((handAt() - middle).length(), 4.0f) << "half way through 0.8 s";
    harness().step(0.4);
    EXPECT_LT((handAt() - (middle + kt::Vec2{50, 0})).length(), 0.5f);
}

TEST_F(StripCornNumbersTest, ABareCobLeavesAfterPointEightSecondsAndTheNextIsOfferedAfterTwo) {
    waitForPlate();
    takeCob();
    rubBare(0);  // returns in the frame of the 19th kernel
    kt::Node* done = node(held(0));
    const kt::Vec2 over = done->getPosition();

    harness().step(0.75);
    // The same node must still answer to the name: the bare cob waits in place until 0.8 s.
    ASSERT_EQ(node(held(0)), done);
    EXPECT_EQ(done->getPosition(), over) << "still waiting";
    harness().step(0.7);  // 1.45 s: on its way out to the right
    ASSERT_EQ(node(held(0)), done);
    EXPECT_GT(done->getPosition().x, over.x);
    harness().step(0.2);  // 1.65 s: gone
    EXPECT_EQ(node(held(0)), nullptr);

    harness().step(0.2);  // 1.85 s
    // The two seconds run from the last kernel, not from the bare cob's departure, which was
    // already over at 1.65 s.
    EXPECT_FALSE(dragOf(0)->isEnabled());
    harness().step(0.2);  // 2.05 s
    EXPECT_TRUE(dragOf(0)->isEnabled());
}

TEST_F(StripCornNumbersTest, TheFinaleWaitsTwoPointEightSecondsJumpsAndLeavesAfterOnePointEight) {
    waitForPlate();
    for (int i = 0; i < 3; ++i) {
        stripOneCob();
        // Just past the two seconds after which the next cob can be dragged. The third cob gets no
        // such wait, so the finale's times below count from its last kernel.
        if (i < 2) harness().step(2.1);
    }
    ASSERT_EQ(screen->getCobIndex(), 3);
    kt::Node* bowl = node("bowl");
    const kt::Vec2 start = bowl->getPosition();
    const kt::Size parent = bowl->getParent()->getContentSize();
    const kt::Vec2 middle{parent.width / 2, parent.height / 2};

    // The shadow vanishing marks the start of the jump, between 2.75 s and 2.85 s.
    harness().step(2.75);
    EXPECT_TRUE(node("bowl_shadow")->isVisible());
    EXPECT_FLOAT_EQ(bowl->getScale(), 1.0f);
    harness().step(0.1);  // 2.85 s
    EXPECT_FALSE(node("bowl_shadow")->isVisible());

    harness().step(0.45);  // 3.3 s: half way through the 1.0 s jump and scaling
    // Half of the growth from 1.0 to 1.25 gives 1.125. The height is the midpoint of the straight
    // path plus the full 200, since a single jump peaks half way.
    EXPECT_NEAR(bowl->getScale(), 1.125f, 0.02);
    EXPECT_NEAR(bowl->getPosition().y, (start.y + middle.y) / 2 + 200, 6.0)
        << "one jump of height 200";
    harness().step(0.4);  // 3.7 s
    EXPECT_FALSE(hasOverlay());
    harness().step(0.15);  // 3.85 s
    EXPECT_TRUE(hasOverlay());
    EXPECT_FLOAT_EQ(bowl->getScale(), 1.25f);

    // The overlay comes as the jump ends, at 2.8 + 1.0 = 3.8 s; 1.8 s more makes 5.6 s, which the
    // looks at 5.45 s and 5.65 s enclose.
    harness().step(1.6);  // 5.45 s
    EXPECT_EQ(machineScreens(), 0);
    harness().step(0.2);  // 5.65 s: 1.8 s after the overlay
    EXPECT_EQ(machineScreens(), 1);
}

}  // namespace
