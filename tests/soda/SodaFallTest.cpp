// The pouring step: the glass swings in, holding the button pours, the soda holds its level
// between holds, and 14 s of pouring in all fill the glass before the finale.
#include "SodaScreenTest.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/components/TouchNodeComponent.h"
#include "game/particleLayer.h"
#include "game/soda/SodaFallLayer.h"

namespace {

const char* const kPourSound = "sound/Pouring juice.mp3";

class SodaFallTest : public SodaScreenTest<SodaFallLayer> {
protected:
    SodaFallTest() : SodaScreenTest("mint") {}

    // The glass has swung in and the pour is set up.
    void waitForPour() {
        harness().step(1.35);
        ASSERT_EQ(screen->getMovingParts().size(), 3u);
    }
    void hold(double seconds) {
        harness().touchDown(0, centre("btn"));
        harness().step(seconds);
        harness().touchUp(0, centre("btn"));
        harness().step(0.5);  // released: nothing may rise
    }
    // How far each moving part has gone from its start (-220) to its host's centre, 0..1.
    void expectFraction(double fraction) {
        for (std::size_t i = 0; i < screen->getMovingParts().size(); ++i) {
            SCOPED_TRACE(i);
            kt::Node* part = screen->getMovingParts()[i].get();
            kt::Node* host = i == 1 ? node("cupUp") : node("cup");
            const float end = host->getContentSize().height / 2;
            const float expected = SodaFallLayer::kStartY +
                                   static_cast<float>(fraction) * (end - SodaFallLayer::kStartY);
            EXPECT_NEAR(part->getPositionY(), expected, 0.5f);
            EXPECT_FLOAT_EQ(part->getPositionX(), host->getContentSize().width / 2);
        }
    }
    kt::Sprite* stream() { return dynamic_cast<kt::Sprite*>(node("fallSprite")); }
};

TEST_F(SodaFallTest, TheGlassSwingsInWhileTheButtonWaits) {
    auto* button = dynamic_cast<kt::ui::Widget*>(node("btn"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(stream()->isVisible());
    auto* title = dynamic_cast<kt::Sprite*>(node("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTexture()->getPath().find("soda_machine_mint.png") != std::string::npos,
              true)
        << title->getTexture()->getPath();
    harness().step(0.6);
    EXPECT_TRUE(node("cup")->isVisible());
    EXPECT_FALSE(button->isEnabled());
    harness().step(0.75);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(screen->getPromptHand()->isVisible());
    // Nothing rises before the first touch.
    harness().step(2.0);
    expectFraction(0);
}

// Ten short holds fill the glass exactly as one long one; halfway is halfway.
TEST_F(SodaFallTest, HoldsAddUpToFourteenSeconds) {
    waitForPour();
    for (int i = 0; i < 5; ++i) hold(1.4);
    expectFraction(0.5);
    EXPECT_FALSE(screen->isFull());
    hold(2.1);
    expectFraction(9.1 / 14);
    for (int i = 0; i < 3; ++i) hold(1.4);
    hold(0.7);
    EXPECT_FALSE(screen->isFull());
    hold(0.05);  // the last 0.0 s: completion at exactly 14 s of pouring
    EXPECT_TRUE(screen->isFull());
    expectFraction(1);
}

TEST_F(SodaFallTest, OneLongHoldFillsTheGlassAndTheStreamStopsOnItsOwn) {
    waitForPour();
    harness().touchDown(0, centre("btn"));
    harness().step(0.9);
    EXPECT_TRUE(stream()->isVisible());
    EXPECT_FLOAT_EQ(stream()->getScaleX(), 0.8f) << "the stream has widened";
    EXPECT_EQ(effectRequests(kPourSound, true), 1);
    EXPECT_NE(screen->getLoopSoundId(), -1);

    harness().step(13.2);
    EXPECT_TRUE(screen->isFull());
    expectFraction(1);
    EXPECT_EQ(screen->getLoopSoundId(), -1);
    const int stops = stopRequests();
    EXPECT_GE(stops, 1) << "the loop stops at completion, finger still down";
    harness().step(0.35);
    EXPECT_FLOAT_EQ(stream()->getScaleX(), 0) << "the stream has narrowed away";

    // Letting go later changes nothing.
    harness().touchUp(0, centre("btn"));
    harness().step(0.1);
    EXPECT_EQ(stopRequests(), stops);
    EXPECT_EQ(effectRequests(kPourSound), 1);
    EXPECT_FALSE(screen->getPourComponent()->isEnabled());
}

TEST_F(SodaFallTest, ASecondFingerStartsNoSecondLoop) {
    waitForPour();
    harness().touchDown(0, centre("btn"));
    harness().step(0.5);
    harness().touchDown(1, centre("btn") + kt::Vec2{5, 5});
    harness().step(0.5);
    EXPECT_EQ(effectRequests(kPourSound, true), 1);
    harness().touchUp(1, centre("btn"));
    harness().touchUp(0, centre("btn"));
    harness().step(0.5);
    EXPECT_EQ(screen->getLoopSoundId(), -1);
    // A new hold starts the loop again.
    hold(0.5);
    EXPECT_EQ(effectRequests(kPourSound, true), 2);
}

// The bubbles are seen through the front soda's shape, which is what rises.
TEST_F(SodaFallTest, TheBubblesRiseInsideTheSoda) {
    waitForPour();
    kt::Node* risingShape = screen->getMovingParts()[2].get();
    kt::ClippingNode* clip = nullptr;
    for (kt::Node* child : node("cup")->getChildren())
        if (auto* candidate = dynamic_cast<kt::ClippingNode*>(child);
            candidate && candidate->getStencil() == risingShape)
            clip = candidate;
    ASSERT_NE(clip, nullptr) << "the rising front-soda shape is a stencil in the glass";
    ASSERT_EQ(clip->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<kt::ParticleSystem*>(clip->getChildren()[0]), nullptr);
    EXPECT_EQ(clip->getLocalZOrder(), 0);
    hold(7.0);
    expectFraction(0.5);
}

TEST_F(SodaFallTest, TheFullGlassGetsItsIceAndTheCelebration) {
    waitForPour();
    harness().touchDown(0, centre("btn"));
    harness().step(14.05);
    harness().touchUp(0, centre("btn"));
    ASSERT_TRUE(screen->isFull());
    // fallEnd 1.2 s after completion; the machine leaves and the glass jumps to the middle.
    harness().step(1.2 + 2.1);
    EXPECT_EQ(node("machine"), nullptr);
    // The glass's front and the soda are held in one group inside the glass.
    ASSERT_EQ(node("cup")->getChildren().size(), 1u);
    kt::Node* contents = node("cup")->getChildren()[0];
    EXPECT_NE(dynamic_cast<kt::MovingGroup*>(contents), nullptr);
    EXPECT_EQ(node("cupUp")->getParent(), contents);
    for (const char* ice : {"ice0", "ice1", "ice2"}) EXPECT_EQ(node(ice)->getParent(), contents);
    const kt::Vec2 middle = centre("cup");
    EXPECT_NEAR(middle.x, 320, 1);
    EXPECT_NEAR(middle.y, 480, 1);
    harness().step(0.2);
    EXPECT_EQ(effectRequests("sound/pour_ice.mp3"), 1);
    harness().step(2.6);
    for (const char* ice : {"ice0", "ice1", "ice2"}) {
        SCOPED_TRACE(ice);
        EXPECT_TRUE(node(ice)->isVisible());
        EXPECT_EQ(node(ice)->getNumberOfRunningActions(), 0u) << "the ice has landed";
    }
    harness().step(1.0);
    bool celebrated = false;
    for (kt::Node* child : screen->getChildren())
        celebrated = celebrated || dynamic_cast<particleLayer*>(child) != nullptr;
    EXPECT_TRUE(celebrated);
}

// The celebration, the bubbles and the kitchen friend hold still once the fade to the cream
// step begins.
TEST_F(SodaFallTest, TheFullGlassHoldsStillUnderTheFadeToTheCreamStep) {
    waitForPour();
    harness().touchDown(0, centre("btn"));
    harness().step(14.05);
    harness().touchUp(0, centre("btn"));
    ASSERT_TRUE(screen->isFull());
    expectStillUnderTheFade(12);
}

}  // namespace
