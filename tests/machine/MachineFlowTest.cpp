// The whole step, from the kettle's entrance to the scooping step, with the timings and the
// hand-offs between stages.
#include "MachineFixture.h"
#include "game/popcorn/PopcornScoopLayer.h"

#include "engine/ui/Widget.h"
#include "framework/components/DragFall.h"
#include "game/particleLayer.h"

namespace {

TEST_F(MachineTest, OilPoursWithInputOffAndTheKernelsFollowFromTheRight) {
    openLid();
    shot("1-lid-open");
    ASSERT_TRUE(waitUntilOnStage("oil"));
    // The hand shows the way to the kettle for the oil.
    harness().step(0.3);
    EXPECT_TRUE(screen->getPromptHand()->isVisible());
    shot("2-oil-on-stage");

    carryAndTip("oil");
    harness().step(0.3);
    shot("3-oil-pouring");
    EXPECT_FALSE(inputOn()) << "nothing is touched while the oil pours";
    EXPECT_FALSE(node("bowlCorn")->isVisible());

    ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 4.0));
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(screen->getPourOperations(), 2) << "the kernels are pourable before the count";

    // The kernels' bowl rolls in 0.55 s after the oil's end, from the right.
    harness().step(0.5);
    EXPECT_FALSE(node("bowlCorn")->isVisible());
    harness().step(0.1);
    EXPECT_TRUE(node("bowlCorn")->isVisible());
    EXPECT_GT(centre("bowlCorn").x, 600);

    // Input comes back 1.3 s after the end, when the oil leaves.
    harness().step(0.55);
    EXPECT_FALSE(inputOn());
    harness().step(0.2);
    EXPECT_TRUE(inputOn());
    harness().step(1.0);
    EXPECT_EQ(node("oil"), nullptr) << "the used jug is gone";

    // No hand for the kernels' bowl.
    ASSERT_TRUE(waitUntilOnStage("bowlCorn"));
    harness().step(0.5);
    EXPECT_FALSE(screen->getPromptHand()->isVisible());
}

TEST_F(MachineTest, ButtonPopsSeventyKernelsAndTheScoopingStepIsAskedFor) {
    pourEverything();
    shot("4-poured");
    auto* button = dynamic_cast<kt::ui::Widget*>(node("btn"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());

    // The lid only goes right now, and snaps shut past 50 points.
    slideLid(-40);
    EXPECT_FLOAT_EQ(lidX(), PopcornMachineLayer::kLidOpenX);
    closeLidAndWaitForButton();
    EXPECT_FLOAT_EQ(lidX(), PopcornMachineLayer::kLidClosedX);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FLOAT_EQ(node("bg")->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(node("bowl")->getScale(), 1.0f);
    EXPECT_NEAR(node("bowl")->getPositionY(), 175 + 450, 0.5);
    EXPECT_TRUE(screen->getPromptHand()->isVisible());
    shot("5-machine");

    harness().tapNode("btn");
    EXPECT_TRUE(screen->isMachineStarted());
    EXPECT_EQ(node("pot2")->getParent(), node("bowl"));
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/pour_ice.mp3"), 1);
    EXPECT_NE(screen->getLoopSoundId(), -1);
    harness().tapNode("btn");  // a second press does nothing
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/pour_ice.mp3"), 1);

    harness().step(1.9);
    EXPECT_EQ(kernels().size(), 0u) << "the first kernel pops 2.0 s after the press";
    harness().step(4.0);
    shot("6-popping");
    // The last kernel pops at 2.0 + 0.3 x 34 + up to 0.29 s.
    harness().step(12.2 - 5.9 - 0.05);
    EXPECT_LT(screen->getPoppedKernels(), 70);
    harness().step(0.35);
    EXPECT_EQ(screen->getPoppedKernels(), 70);
    EXPECT_EQ(kernels().size(), 70u);

    harness().step(1.6);
    EXPECT_EQ(screen->getLoopSoundId(), -1);
    harness().step(1.5);
    bool overlay = false;
    for (kt::Node* child : screen->getChildren()) overlay = overlay || dynamic_cast<particleLayer*>(child);
    EXPECT_TRUE(overlay);
    shot("7-popped");

    // Every kernel stays in the cabinet.
    kt::Node* cabinet = node("cornContainer");
    for (kt::Node* kernel : kernels()) {
        const kt::Vec2 at = cabinet->convertToNodeSpace(
            kernel->getParent()->convertToWorldSpace(kernel->getPosition()));
        EXPECT_TRUE(at.x > 0 && at.y > 0 && at.x < cabinet->getContentSize().width &&
                    at.y < cabinet->getContentSize().height)
            << "a kernel at " << at.x << "," << at.y << " left the cabinet";
    }

    harness().step(2.0);
    kt::Scene* next = harness().getRunningScene();
    bool scooping = false;
    for (kt::Node* child : next ? next->getChildren() : std::vector<kt::Node*>{})
        scooping = scooping || dynamic_cast<PopcornScoopLayer*>(child);
    EXPECT_TRUE(scooping) << "the scooping step did not follow";
}

}  // namespace
