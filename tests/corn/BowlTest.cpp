// The kernels in the bowl, and the full bowl's finale.
#include "StripCornFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/particleLayer.h"
#include "game/popcorn/PopcornMachineLayer.h"

namespace {

// The bowl's hollow relative to its centre, as the screen gives it.
const std::vector<kt::Vec2> kHollow{{-215.5f, 138.8f}, {-165.5f, 6.4f},  {-100.1f, -78.3f},
                                    {-38.2f, -104.5f}, {63.3f, -104.5f}, {137.5f, -57.2f},
                                    {176.2f, 10.7f},   {219.3f, 156.5f}};

// The height of the hollow's floor under x (relative to the bowl's centre), or nothing
// outside the bowl's span.
std::optional<float> floorUnder(float x) {
    // The points run from left to right with distinct x, so the division below is never by zero.
    // For x = -190.5, halfway along the first segment, the floor is 138.8 + (6.4 - 138.8) x 25 /
    // 50 = 72.6.
    for (std::size_t i = 0; i + 1 < kHollow.size(); ++i) {
        const kt::Vec2 a = kHollow[i], b = kHollow[i + 1];
        if (x >= a.x && x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return std::nullopt;
}

class FullBowlTest : public StripCornTest {
protected:
    void SetUp() override {
        StripCornTest::SetUp();
        waitForPlate();
        for (int i = 0; i < 3; ++i) {
            stripOneCob();
            // The next cob is only offered 2.0 s after the last kernel. After the third cob there
            // is no wait, so the tests measure their times from its last kernel.
            if (i < 2) harness().step(2.1);
        }
        ASSERT_EQ(screen->getCobIndex(), 3);
    }

    void expectEveryKernelInTheHollow(const char* when) {
        kt::Node* bowl = node("bowl");
        const kt::Size size = bowl->getContentSize();
        const std::vector<kt::Node*> inBowl = kernels();
        // Three cobs of 19 kernels each. A failed assertion here leaves only this helper, not the
        // calling test.
        ASSERT_EQ(inBowl.size(), 57u) << when;
        for (kt::Node* kernel : inBowl) {
            const kt::Vec2 at = kernel->getPosition();  // in the bowl's picture
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height)
                << when << ": a kernel at " << at.x << "," << at.y << " is off the bowl";
            // Kernel positions count from the picture's lower left corner, the hollow's points
            // from its centre.
            const kt::Vec2 fromMiddle{at.x - size.width / 2, at.y - size.height / 2};
            const auto floor = floorUnder(fromMiddle.x);
            // The first operand also guards the dereference, since there is no floor outside the
            // bowl's span.
            EXPECT_TRUE(floor && fromMiddle.y > *floor)
                << when << ": a kernel at " << fromMiddle.x << "," << fromMiddle.y
                << " is outside the hollow";
        }
    }
};

TEST_F(FullBowlTest, TheKernelsComeToRestInsideTheBowlsHollow) {
    harness().step(2.5);  // the finale begins 2.8 s after the last kernel
    expectEveryKernelInTheHollow("settled");
    int resting = 0;
    for (kt::Node* kernel : kernels())
        resting += kt::PhysicsBody::getBody(kernel)->getVelocity().length() < 5;
    // Leaves room for a few kernels that still jostle in the heap.
    EXPECT_GT(resting, 45) << "of 57 kernels have come to rest";
}

TEST_F(FullBowlTest, TheFullBowlJumpsToTheMiddleAndTheMachineStepFollows) {
    kt::Node* bowl = node("bowl");
    // Just past the 2.8 s at which the finale begins.
    harness().step(2.9);
    EXPECT_FALSE(node("bowl_shadow")->isVisible());
    harness().step(1.1);
    EXPECT_FLOAT_EQ(bowl->getScale(), 1.25f);
    const kt::Size parent = bowl->getParent()->getContentSize();
    EXPECT_NEAR(bowl->getPosition().x, parent.width / 2, 0.01);
    EXPECT_NEAR(bowl->getPosition().y, parent.height / 2, 0.01);
    bool overlay = false;
    for (kt::Node* child : screen->getChildren())
        overlay = overlay || dynamic_cast<particleLayer*>(child);
    EXPECT_TRUE(overlay);
    // The check works in the bowl's own space, so neither the jump nor the scale of 1.25 changes
    // the numbers it expects.
    expectEveryKernelInTheHollow("after the jump");

    harness().step(5.0);
    int machines = 0;
    // Asks the harness for the running scene again, because the step may have been replaced by
    // now.
    for (kt::Node* child : harness().getRunningScene()->getChildren())
        machines += dynamic_cast<PopcornMachineLayer*>(child) != nullptr;
    EXPECT_EQ(machines, 1);
    EXPECT_TRUE(kt::PhysicsWorld::getWorld(harness().getRunningScene()));
}

}  // namespace
