/*
 * Checks the helper that moves nodes on and off the screen, along with its delay and button squash
 * actions. Each test builds plain nodes in the fixture's scene, starts one helper call and
 * compares the node at once with its expected start. It then steps time to just past the duration
 * and checks where the node ended and whether the callback ran. Positions are given in the
 * parent's space, while the screen edges are world positions, so two tests use moved and scaled
 * parents.
 */
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "framework/ActionHelper.h"
#include "tests/support/ShellFixture.h"

namespace {

class ActionHelperTest : public ShellFixture {
protected:
    // The parent holds the node, so a test that goes on using it after removal needs a reference
    // of its own.
    kt::Node* box(kt::Node* parent, kt::Size size, kt::Vec2 anchor = {0.5f, 0.5f}) {
        auto* node = kt::Node::create();
        node->setContentSize(size);
        node->setAnchorPoint(anchor);
        parent->addChild(node);
        return node;
    }
};

// The distance past an edge is the part of the node on that side of its anchor: from the top 960 +
// 60 * 0.5 = 990, from the left 0 - 200 * 0.5 = -100. A value outside the four directions gives
// (0, 0).
TEST_F(ActionHelperTest, StartPositionTouchesTheEdgeOutsideTheVisibleArea) {
    struct Case {
        ActionHelper::ShowDirection direction;
        kt::Vec2 start;
    };
    // 200 x 60, anchor (0.5, 0.5), target (320, 480), visible 640 x 960 at (0, 0).
    const Case cases[] = {{ActionHelper::kShowFromTop, {320, 990}},
                          {ActionHelper::kShowFromBottom, {320, -30}},
                          {ActionHelper::kShowFromLeft, {-100, 480}},
                          {ActionHelper::kShowFromRight, {740, 480}},
                          {static_cast<ActionHelper::ShowDirection>(7), {0, 0}}};
    for (const Case& c : cases) {
        kt::Node* node = box(scene, {200, 60});
        ActionHelper::setStartPostion(node, {320, 480}, c.direction);
        EXPECT_EQ(node->getPosition(), c.start) << "direction " << int(c.direction);
    }

    kt::Node* node = box(scene, {200, 60});
    bool arrived = false;
    ActionHelper::showBackInOut(
        node, {320, 480}, ActionHelper::kShowFromTop, [&] { arrived = true; }, 1.0f);
    // The start is set by the call itself, before time moves.
    EXPECT_EQ(node->getPosition(), kt::Vec2(320, 990));
    run(0.9f);
    EXPECT_FALSE(arrived);
    run(0.2f);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({320, 480}, 1e-3f));
}

TEST_F(ActionHelperTest, StartPositionWorksInAMovedAndScaledParent) {
    kt::Node* parent = box(scene, {100, 100}, {0, 0});
    parent->setPosition(100, 200);
    parent->setScale(2);
    kt::Node* node = box(parent, {200, 60});
    // Only x changes for a sideways entry, so y stays at the target's 40. The 100 added to the
    // edge is half the node's own width, not multiplied by the parent's scale.
    ActionHelper::setStartPostion(node, {50, 40}, ActionHelper::kShowFromRight);
    // World target (200, 280); start just right of the edge at x = 640 + 100, back in parent space.
    EXPECT_TRUE(node->getPosition().fuzzyEquals({(740 - 100) / 2.0f, 40}, 1e-3f));
}

TEST_F(ActionHelperTest, HideLeavesInWorldSpaceRemovesThenCallsBack) {
    kt::Node* parent = box(scene, {100, 100}, {0, 0});
    parent->setPosition(100, 100);
    parent->setScale(0.5f);
    kt::Node* node = box(parent, {200, 60});
    node->setPosition(200, 200);
    // Hiding removes the node from its parent, and both the callback and the checks at the end
    // still read it.
    kt::RefPtr<kt::Node> keep(node);
    std::vector<std::string> order;
    ActionHelper::hide(
        node, ActionHelper::kShowFromRight,
        [&] { order.push_back(node->getParent() ? "callback-attached" : "callback-removed"); },
        true, 0.5f);
    // At 0.45 s of 0.5 s the node must still be attached; the next 0.1 s passes the end.
    run(0.45f);
    ASSERT_EQ(node->getParent(), parent);
    run(0.1f);
    EXPECT_EQ(order, std::vector<std::string>{"callback-removed"});
    // Ended at world x = 640 + 100, in the parent's space (x - 100) / 0.5.
    EXPECT_NEAR(node->getPositionX(), (740 - 100) / 0.5f, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 200, 1e-2);
}

TEST_F(ActionHelperTest, DelayFuncDiesWithItsNode) {
    kt::Node* node = box(scene, {10, 10});
    kt::Node* other = box(scene, {10, 10});
    int calls = 0;
    // The two calls add different amounts, so the total tells which ran: 10 means only `other`, 11
    // would mean both. The node leaves at 1 s, before its delay of 2 s is over.
    ActionHelper::delayFunc(2.0f, node, [&] { ++calls; });
    ActionHelper::delayFunc(2.0f, other, [&] { calls += 10; });
    run(1.0f);
    node->removeFromParent();
    run(1.5f);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionHelperTest, JellySquashEndsNearlyRound) {
    kt::Node* node = box(scene, {10, 10});
    auto* squash = ActionHelper::getScaleBtnAction();
    EXPECT_NEAR(squash->getDuration(), 0.58f, 1e-4);
    node->runAction(squash);
    run(0.6f);
    // The squash settles at 0.99 across, not back at exactly 1.
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.99f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionHelperTest, BezierEntryStartsBelowTheCornerAndLands) {
    kt::Node* left = box(scene, {100, 80});
    ActionHelper::showBezier(left, {200, 500}, ActionHelper::kShowFromLeft, nullptr, 1.25f);
    // With a centre anchor the start is (0 - 50, 0 - 40), which puts the node's upper right corner
    // on the screen's lower left one.
    EXPECT_EQ(left->getPosition(), kt::Vec2(-50, -40));
    kt::Node* right = box(scene, {100, 80});
    // The position now means the node's lower left corner, so its full height of 80 goes below the
    // screen and x becomes 640 + 100.
    right->setIgnoreAnchorPointForPosition(true);
    bool landed = false;
    ActionHelper::showBezier(
        right, {400, 500}, ActionHelper::kShowFromRight, [&] { landed = true; }, 1.25f);
    EXPECT_EQ(right->getPosition(), kt::Vec2(740, -80));
    run(1.3f);
    EXPECT_TRUE(landed);
    EXPECT_TRUE(left->getPosition().fuzzyEquals({200, 500}, 1e-3f));
    EXPECT_TRUE(right->getPosition().fuzzyEquals({400, 500}, 1e-3f));
}

TEST_F(ActionHelperTest, RollInEndsUprightWithItsAnchorBack) {
    kt::Node* node = box(scene, {100, 80});
    // Hidden beforehand to show that the entry makes the node visible itself.
    node->setVisible(false);
    bool done = false;
    ActionHelper::showRote(
        node, {300, 400}, ActionHelper::kShowFromLeft, [&] { done = true; }, 1.0f);
    EXPECT_TRUE(node->isVisible());
    // The node rolls about the middle of its bottom edge; the centre anchor must return by the
    // end, with the position still exactly on the target.
    EXPECT_EQ(node->getAnchorPoint(), kt::Vec2(0.5f, 0));
    run(1.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getAnchorPoint(), kt::Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getPosition(), kt::Vec2(300, 400));
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
}

}  // namespace
