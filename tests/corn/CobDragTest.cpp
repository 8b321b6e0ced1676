// Taking cobs from the plate: where a cob may be dropped, what happens to the others, and
// which of the held cobs shows.
#include "StripCornFixture.h"
#include "framework/components/TouchMoveComponent.h"

namespace {

TEST_F(StripCornTest, ACobDroppedBesideTheBowlGlidesBackToThePlate) {
    waitForPlate();
    const kt::Vec2 home = node(cob(2))->getPosition();
    // Right of the bowl: outside its rectangle however tall it is made.
    const kt::Rect bowl = node("bowl")->getBoundingBox();
    dropCob(2, {bowl.getMaxX() + 40, bowl.getMidY() + 200});
    harness().step(0.4);

    EXPECT_EQ(node(cob(2))->getPosition(), home);
    EXPECT_EQ(node(cob(2))->getLocalZOrder(), 2);
    EXPECT_TRUE(node(cob(2))->isVisible());
    EXPECT_FALSE(node(held(0))->isVisible());
    EXPECT_EQ(screen->getCobIndex(), 0);
}

TEST_F(StripCornTest, ACobDroppedHighAboveTheBowlIsStillTaken) {
    waitForPlate();
    // The target is the bowl made 500 points taller: near the top of the screen still counts.
    dropCob(2, centre("bowl") + kt::Vec2{0, 480});
    EXPECT_FALSE(node(cob(2))->isVisible());
    EXPECT_TRUE(node(held(0))->isVisible());
}

TEST_F(StripCornTest, WhileACobIsRubbedTheOthersStayOnThePlateUntilTheNextIsOffered) {
    waitForPlate();
    dropCob(2, overBowl());
    ASSERT_TRUE(node(held(0))->isVisible());

    const kt::Vec2 home = node(cob(0))->getPosition();
    dropCob(0, overBowl());
    EXPECT_EQ(node(cob(0))->getPosition(), home);
    EXPECT_TRUE(node(cob(0))->isVisible());
    EXPECT_FALSE(node(held(1))->isVisible());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(node(cob(i))->getComponent("TouchMoveComponent")->isEnabled()) << i;

    rubBare(0);
    harness().step(2.1);  // the next cob is offered 2.0 s after the last kernel
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(node(cob(i))->getComponent("TouchMoveComponent")->isEnabled()) << i;
    dropCob(0, overBowl());
    EXPECT_FALSE(node(cob(0))->isVisible());
    EXPECT_TRUE(node(held(1))->isVisible());
}

// The held cob follows the number of cobs done, not the plate place it came from.
class SecondCobTest : public StripCornTest,
                      public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SecondCobTest, TheSecondCobDroppedAlwaysShowsTheSecondHeldCob) {
    const auto [first, second] = GetParam();
    waitForPlate();
    dropCob(first, overBowl());
    rubBare(0);
    harness().step(2.1);
    dropCob(second, overBowl());

    EXPECT_TRUE(node(held(1))->isVisible());
    EXPECT_FALSE(node(held(2))->isVisible());
    EXPECT_FALSE(node(cob(second))->isVisible());
    EXPECT_EQ(screen->getStripCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(PlatePlaces, SecondCobTest,
                         ::testing::Values(std::pair{2, 0}, std::pair{2, 1}, std::pair{0, 2},
                                           std::pair{1, 2}));

TEST_F(StripCornTest, ThePlateLeavesWhenTheThirdCobIsDroppedNotWhenItIsDone) {
    waitForPlate();
    stripOneCob();
    harness().step(2.1);
    stripOneCob();
    harness().step(2.1);
    ASSERT_NE(node("plate"), nullptr);
    EXPECT_EQ(node("plate")->getNumberOfRunningActions(), 0);

    dropCob(0, overBowl());
    EXPECT_GT(node("plate")->getNumberOfRunningActions(), 0);
    harness().step(0.9);
    EXPECT_EQ(node("plate"), nullptr);
    EXPECT_EQ(screen->getCobIndex(), 2);  // the third cob is still whole
}

}  // namespace
