// The prompt hand's second nudge: after 8 s without a touch it grows, bounces and plays a
// sound, again every 8 s, and never without a prompt or while input is off.
#include <optional>

#include "app/drivers/StripCornDriver.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Sprite.h"
#include "framework/ActionHelper.h"
#include "framework/BaseStepLayer.h"
#include "framework/MyDialog.h"
#include "game/popcorn/PopcornStripCorn.h"
#include "tests/support/ScreenTest.h"

// A step that points the way as soon as it has appeared, with a swallowing button-like
// sprite in one corner.
class NudgeStep : public BaseStepLayer {
public:
    static NudgeStep* create() { return kt::make<NudgeStep>(); }
    bool init() override {
        if (!BaseStepLayer::init()) return false;
        swallower = kt::Sprite::create("hand.png");
        swallower->setPosition(100, 100);
        addChild(swallower);
        auto* listener = kt::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](kt::Touch*, kt::Event*) { return ++swallowed > 0; };
        kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, swallower);
        return true;
    }
    void onEnterTransitionDidFinish() override {
        BaseStepLayer::onEnterTransitionDidFinish();
        if (promptHand) ActionHelper::runMoveHideAction(promptHand, {300, 400}, {400, 400}, 0.8f);
    }
    kt::Sprite* swallower = nullptr;
    int swallowed = 0;
};

namespace {

class NudgeTest : public ScreenTest<NudgeStep> {
protected:
    NudgeTest() : ScreenTest(1, false) {}
    void SetUp() override {
        ScreenTest::SetUp();
        start = harness().getTime();
    }
    // Steps on to that many seconds after the prompt appeared.
    void stepTo(double at) { harness().step(start + at - harness().getTime()); }
    int nudges() const { return static_cast<int>(harness().getTraceFacts("nudge ").size()); }
    double start = 0;
};

struct Case {
    const char* name;
    std::optional<double> touchAt;  // a tap somewhere, seconds after the prompt appeared
    bool stopPrompt = false;        // the prompt is taken away at once
    bool inputOff = false;          // the screen's input is off throughout
    double until = 0;
    int nudges = 0;
};

TEST_F(NudgeTest, NudgesOnlyAfterEightIdleSecondsWithAPromptAndInputOn) {
    const Case cases[] = {
        {"idle 7.9 s", {}, false, false, 7.9, 0},
        {"idle 8 s", {}, false, false, 8.05, 1},
        {"touch at 7.9 s", 7.9, false, false, 15.85, 0},
        {"touch at 7.9 s, then 8 s more", 7.9, false, false, 15.95, 1},
        {"idle 16 s", {}, false, false, 16.05, 2},
        {"idle 15.9 s", {}, false, false, 15.9, 1},
        {"no prompt", {}, true, false, 30, 0},
        {"input off", {}, false, true, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
        if (c.stopPrompt) screen->stopPrompt();
        if (c.inputOff) dispatcher->setEnabled(false);
        if (c.touchAt) {
            stepTo(*c.touchAt);
            harness().tap({600, 900});
        }
        stepTo(c.until);
        EXPECT_EQ(nudges(), c.nudges);
        dispatcher->setEnabled(true);
    }
}

TEST_F(NudgeTest, TheHandGrowsBouncesAndSettlesWithASound) {
    kt::Node* hand = screen->getPromptHand();
    stepTo(8.1);
    ASSERT_EQ(harness().getTraceFacts("nudge "), std::vector<std::string>{"nudge NudgeStep"});
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, BaseStepLayer::kNudgeSound), 1);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_GT(hand->getScale(), 1.2f);
    stepTo(9.5);
    EXPECT_FLOAT_EQ(hand->getScale(), 1.0f);
    // The prompt's own loop still runs.
    EXPECT_TRUE(screen->isPromptShowing());
}

TEST_F(NudgeTest, ATouchOnAButtonThatSwallowsItStillCountsAndStillReachesTheButton) {
    stepTo(7.0);
    harness().tap(screen->swallower->getPosition());
    EXPECT_EQ(screen->swallowed, 1);
    stepTo(14.9);
    EXPECT_EQ(nudges(), 0);
    stepTo(15.1);
    EXPECT_EQ(nudges(), 1);
}

TEST_F(NudgeTest, AFingerHeldDownIsNoIdleChildAndATouchSettlesANudgeAtOnce) {
    kt::Node* hand = screen->getPromptHand();
    harness().touchDown(0, {600, 900});
    stepTo(20);
    EXPECT_EQ(nudges(), 0);
    harness().touchUp(0, {600, 900});
    stepTo(28.1);
    ASSERT_EQ(nudges(), 1);
    ASSERT_GT(hand->getScale(), 1.2f);
    harness().tap({600, 900});
    EXPECT_FLOAT_EQ(hand->getScale(), 1.0f);
}

TEST_F(NudgeTest, StoppingThePromptMidNudgePutsTheHandBack) {
    kt::Node* hand = screen->getPromptHand();
    stepTo(8.1);
    ASSERT_GT(hand->getScale(), 1.2f);
    screen->stopPrompt();
    EXPECT_FLOAT_EQ(hand->getScale(), 1.0f);
    EXPECT_FALSE(hand->isVisible());
    stepTo(30);
    EXPECT_EQ(nudges(), 1);
}

TEST_F(NudgeTest, NoNudgeBehindAnOpenQuestionCard) {
    MyDialog* dialog = MyDialog::create("Shall we?", MyDialog::twoBtnPath);
    ASSERT_NE(dialog, nullptr);
    kt::Director::getInstance()->getRunningScene()->addChild(dialog);
    stepTo(20);
    EXPECT_EQ(nudges(), 0);
}

// The real corn step: waiting with the hand pointing from the plate to the bowl.
class StripCornNudgeTest : public ScreenTest<PopcornStripCorn> {
protected:
    StripCornNudgeTest() : ScreenTest(3) {}
};

TEST_F(StripCornNudgeTest, AChildWhoWaitsIsNudgedEveryEightSecondsUntilTheNextTouch) {
    harness().step(30);
    const auto waited = harness().getTraceFacts("nudge ");
    ASSERT_GE(waited.size(), 3u);
    for (const std::string& fact : waited)
        EXPECT_EQ(fact, std::string("nudge ") + StripCornDriver::kScreen);
    // A touch away from everything restarts the wait.
    harness().tap({320, 60});
    harness().step(7.9);
    EXPECT_EQ(harness().getTraceFacts("nudge ").size(), waited.size());
    harness().step(0.2);
    EXPECT_EQ(harness().getTraceFacts("nudge ").size(), waited.size() + 1);
}

}  // namespace
