// A broken asset tree: the step's scene file is missing.
#include "StripCornFixture.h"

namespace {

class MissingSceneTest : public StripCornTest {
protected:
    void SetUp() override {
        // Must come before the base set-up, which already opens the step and so needs to find the
        // assets gone.
        delegate.withoutAssets = true;
        StripCornTest::SetUp();
    }
};

TEST_F(MissingSceneTest, TheStepSaysWhatIsMissingAndSurvivesTouchesAndTime) {
    EXPECT_TRUE(logged("PopcornStripCorn: Popcorn/StripCorn.csb has no node bowl"));
    for (int i = 0; i < 20; ++i) {
        // Spreads the touches over a 640 x 960 area: i = 1 starts at (37, 91), i = 11 wraps to
        // (407, 41).
        const kt::Vec2 at{static_cast<float>(37 * i % 640), static_cast<float>(91 * i % 960)};
        harness().drag(at, at + kt::Vec2{40, 60}, 0.2);
        harness().rub(at, 0.3);
    }
    harness().step(10);
    EXPECT_EQ(harness().getRunningScene(), screen->getParent());
    EXPECT_EQ(screen->getCobIndex(), 0);
}

}  // namespace
