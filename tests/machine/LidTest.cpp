// The kettle's lid: one way only, and a snap once it has gone more than 50 points.
#include "MachineFixture.h"

namespace {

TEST_F(MachineTest, TheLidOpensOnlyLeftAndOnlyPastFiftyPoints) {
    waitForLid();
    const float shut = lidX();
    EXPECT_FLOAT_EQ(shut, PopcornMachineLayer::kLidClosedX);

    slideLid(60);  // to the right: nothing
    EXPECT_FLOAT_EQ(lidX(), shut);

    // 40 points of the lid's own space (the kettle is drawn at 1.25): it follows, no snap.
    slideLid(-40 * 1.25f);
    EXPECT_NEAR(lidX(), shut - 40, 0.5);
    harness().step(1.0);
    EXPECT_FALSE(screen->isLidOpen());
    EXPECT_FALSE(node("oil")->isVisible());

    slideLid(-20 * 1.25f);  // 60 points in all: open, with a snap
    EXPECT_TRUE(screen->isLidOpen());
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/Open lid.mp3"), 1);

    // The oil rolls in from the right half a second later.
    ASSERT_TRUE(harness().waitFor([&] { return node("oil")->isVisible(); }, 1.0));
    EXPECT_GT(centre("oil").x, 600);
    harness().step(0.5);
    EXPECT_FLOAT_EQ(lidX(), PopcornMachineLayer::kLidOpenX);
}

}  // namespace
