#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/DesktopInput.h"
#include "engine/platform/EventPlayer.h"
#include "engine/platform/EventScript.h"
#include "framework/components/LQRect.h"
#include "framework/widgets/MultiSprite.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

using Zub::MultiSprite;

constexpr float kPi = 3.14159265f;

// A 100 x 100 sticker named "sticker" centred on the canvas, (320, 480), scale 0.5 to 2.
class GestureSpriteTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        sticker = MultiSprite::create(picture("test/sticker", 100, 100));
        ASSERT_NE(sticker, nullptr);
        sticker->setName("sticker");
        sticker->setPosition(kCentre);
        sticker->setMaxScale(2);
        sticker->setMinScale(0.5f);
        scene->addChild(sticker);
        harness().stepFrame();
    }
    // The sticker's right side on the right edge of its limit, with 70 points of room to the
    // left (the limit's right side itself counts as outside).
    void atTheRightEdge() { sticker->setLimit(LQRect::create({200, 429, 171, 102})); }
    // One finger along `points`, a frame between each.
    void stroke(const std::vector<kt::Vec2>& points) {
        harness().touchDown(0, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            harness().stepFrame();
            harness().touchMove(0, points[i]);
        }
        harness().touchUp(0, points.back());
        harness().stepFrame();
    }
    // A quarter circle of radius 60 that starts at `start` and bends to the left, in 20 steps.
    static std::vector<kt::Vec2> curve(kt::Vec2 start) {
        std::vector<kt::Vec2> points;
        const kt::Vec2 centre = start - kt::Vec2{60, 0};
        for (int i = 0; i <= 20; ++i) {
            const float a = kPi / 2 * float(i) / 20;
            points.push_back(centre + kt::Vec2{std::cos(a), std::sin(a)} * 60);
        }
        return points;
    }

    static constexpr kt::Vec2 kCentre{320, 480};
    MultiSprite* sticker = nullptr;
};

TEST_F(GestureSpriteTest, AtTheEdgeOfItsLimitItRefusesWhatWouldTakeItOut) {
    atTheRightEdge();
    struct Case {
        const char* what;
        void (*act)(MultiSprite*);
        bool changes;
    };
    const Case cases[] = {
        {"right 2",
         [](MultiSprite* s) {
             s->move({2, 0});
         },
         false},
        {"up 2",
         [](MultiSprite* s) {
             s->move({0, 2});
         },
         false},
        {"turn 10", [](MultiSprite* s) { s->rote(10); }, false},
        {"grow", [](MultiSprite* s) { s->scale(10); }, false},
        {"left 1",
         [](MultiSprite* s) {
             s->move({-1, 0});
         },
         true},
        {"right 1, back to the edge",
         [](MultiSprite* s) {
             s->move({1, 0});
         },
         true},
        {"shrink", [](MultiSprite* s) { s->scale(-14.142f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kt::Vec2 position = sticker->getPosition();
        const float scale = sticker->getScale(), rotation = sticker->getRotation();
        c.act(sticker);
        const bool changed = !(sticker->getPosition() == position) ||
                             sticker->getScale() != scale || sticker->getRotation() != rotation;
        EXPECT_EQ(changed, c.changes);
    }
    EXPECT_NEAR(sticker->getScale(), 0.9f, 1e-4);
}

TEST_F(GestureSpriteTest, FingersAtTheEdgeMoveItBackInButNotOut) {
    atTheRightEdge();
    harness().drag(kCentre, kCentre + kt::Vec2{40, 0}, 0.3);
    EXPECT_EQ(sticker->getPosition(), kCentre) << "no move out";
    harness().turn(kCentre, 40, 30, 0.4);
    EXPECT_EQ(sticker->getRotation(), 0) << "no turn out";
    harness().pinch(kCentre, 20, 60, 0.4);
    EXPECT_NEAR(sticker->getScale(), 1, 1e-4) << "no growth out";

    harness().drag(kCentre, kCentre - kt::Vec2{40, 0}, 0.3);
    EXPECT_NEAR(sticker->getPositionX(), 280, 1) << "back in";
    harness().pinch(kCentre - kt::Vec2{40, 0}, 60, 40, 0.4);
    EXPECT_LT(sticker->getScale(), 1) << "smaller is fine";
}

TEST_F(GestureSpriteTest, AStrokeStartingNearTheCentreAlwaysMoves) {
    // The same bent stroke turns the sticker when it starts far out and moves it when it
    // starts near the middle (5 points: 0.07 of half the diagonal).
    stroke(curve(kCentre + kt::Vec2{45, 0}));
    EXPECT_GT(std::fabs(sticker->getRotation()), 5);
    EXPECT_EQ(sticker->getPosition(), kCentre);
    EXPECT_EQ(sticker->getMode(), MultiSprite::kModeRotate);

    sticker->setRotation(0);
    const std::vector<kt::Vec2> nearCentre = curve(kCentre + kt::Vec2{5, 0});
    stroke(nearCentre);
    EXPECT_EQ(sticker->getRotation(), 0);
    EXPECT_EQ(sticker->getMode(), MultiSprite::kModeMove);
    const kt::Vec2 travelled = nearCentre.back() - nearCentre.front();
    EXPECT_NEAR(sticker->getPositionX(), kCentre.x + travelled.x, 0.01);
    EXPECT_NEAR(sticker->getPositionY(), kCentre.y + travelled.y, 0.01);

    // A straight stroke far from the middle is a move too, once six samples have shown it;
    // it follows the finger from its first move on (2.5 points a frame here).
    const kt::Vec2 before = sticker->getPosition();
    harness().drag(before + kt::Vec2{40, 0}, before + kt::Vec2{100, 0}, 0.4);
    EXPECT_EQ(sticker->getRotation(), 0);
    EXPECT_NEAR(sticker->getPositionX(), before.x + 57.5, 0.01);
}

TEST_F(GestureSpriteTest, OneFingerTurnsAboutTheCentre) {
    // Far out, a stroke that keeps bending: the rest of the stroke after the six samples
    // turns the sticker by the angle it sweeps round the centre, clockwise positive.
    std::vector<kt::Vec2> round;
    for (int i = 0; i <= 18; ++i) {
        const float a = -kPi / 2 * float(i) / 18;  // clockwise from 3 o'clock, 5 degrees a step
        round.push_back(kCentre + kt::Vec2{std::cos(a), std::sin(a)} * 45);
    }
    stroke(round);
    // Seven of the 18 steps decide; the other 11 turn it, 5 degrees each.
    EXPECT_NEAR(sticker->getRotation(), 55, 0.01);
    EXPECT_EQ(sticker->getPosition(), kCentre);

    // A gentler bend (3 degrees a step) is too straight to be a turn: it moves.
    sticker->setRotation(0);
    std::vector<kt::Vec2> gentle;
    for (int i = 0; i <= 30; ++i) {
        const float a = -kPi / 2 * float(i) / 30;
        gentle.push_back(kCentre + kt::Vec2{std::cos(a), std::sin(a)} * 45);
    }
    stroke(gentle);
    EXPECT_EQ(sticker->getRotation(), 0);
    EXPECT_FALSE(sticker->getPosition() == kCentre);
}

TEST_F(GestureSpriteTest, TwoFingersTurnAndPinchTogetherWithinTheScaleBounds) {
    harness().turn(kCentre, 40, 30, 0.5);
    EXPECT_NEAR(sticker->getRotation(), 30, 0.01) << "with the fingers, clockwise";
    harness().turn(kCentre, 40, -45, 0.5);
    EXPECT_NEAR(sticker->getRotation(), -15, 0.01);

    // Fingers 40 -> 100 apart on a 141-point diagonal: +0.42.
    harness().pinch(kCentre, 20, 50, 0.5);
    EXPECT_NEAR(sticker->getScale(), 1 + 60 / std::sqrt(20000.0f), 0.001);
    for (const auto& [from, to] : {std::pair{20.0f, 300.0f}, {300.0f, 2.0f}, {2.0f, 400.0f}}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        harness().pinch(kCentre, from, to, 0.5);
        EXPECT_LE(sticker->getScale(), 2);
        EXPECT_GE(sticker->getScale(), 0.5f);
        EXPECT_GT(std::fabs(sticker->getScale() - 1), 0.4f) << "it went as far as it may";
    }
}

TEST_F(GestureSpriteTest, ResetSpriteGoesBackToTheFirstTouch) {
    sticker->setAnchorPoint({0.5f, 0.5f});
    harness().drag(kCentre, kCentre + kt::Vec2{-80, 30}, 0.3);
    harness().pinch(kCentre + kt::Vec2{-80, 30}, 20, 40, 0.3);
    harness().turn(kCentre + kt::Vec2{-80, 30}, 40, 20, 0.3);
    sticker->setAnchorPoint({0, 0});
    ASSERT_FALSE(sticker->getPosition() == kCentre);
    sticker->resetSprite();
    EXPECT_EQ(sticker->getPosition(), kCentre);
    EXPECT_EQ(sticker->getScale(), 1);
    EXPECT_EQ(sticker->getRotation(), 0);
    EXPECT_EQ(sticker->getAnchorPoint(), (kt::Vec2{0.5f, 0.5f}));
}

TEST_F(GestureSpriteTest, TheCentreStaysInMoveRectAndOnlyTheFocusTakesFingers) {
    sticker->setMoveRect({0, 0, 400, 960});
    harness().drag(kCentre, kCentre + kt::Vec2{200, 0}, 0.5);
    EXPECT_LE(sticker->getPositionX(), 400);
    EXPECT_GT(sticker->getPositionX(), 390);

    sticker->setPosition(kCentre);
    sticker->setFocusrect({0, 0, 30, 30});  // the lower-left corner only
    harness().drag(kCentre, kCentre + kt::Vec2{-50, 0}, 0.3);
    EXPECT_EQ(sticker->getPosition(), kCentre);
    harness().drag(kCentre - kt::Vec2{35, 35}, kCentre - kt::Vec2{85, 35}, 0.3);
    const float movedTo = sticker->getPositionX();
    EXPECT_NEAR(movedTo, kCentre.x - 50, 3) << "all but the first step of 2.8";

    sticker->setEnable(false);
    harness().drag(kCentre - kt::Vec2{85, 35}, kCentre - kt::Vec2{35, 35}, 0.3);
    EXPECT_EQ(sticker->getPositionX(), movedTo) << "disabled";

    // Taken away mid-gesture and put back: the old finger is forgotten, so a touch outside
    // the focus is refused again.
    sticker->setEnable(true);
    const kt::Vec2 corner = sticker->convertToWorldSpace({10, 10});
    harness().touchDown(0, corner);
    ASSERT_EQ(sticker->getTouchCount(), 1u);
    kt::RefPtr<MultiSprite> keep(sticker);
    sticker->removeFromParentAndCleanup(false);
    scene->addChild(sticker);
    EXPECT_EQ(sticker->getTouchCount(), 0u);
    harness().touchDown(1, sticker->convertToWorldSpace({80, 80}));
    EXPECT_EQ(sticker->getTouchCount(), 0u);
    harness().touchUp(1, {0, 0});
    harness().touchUp(0, {0, 0});
}

TEST_F(GestureSpriteTest, AnEventFilePinchesAndTurnsItAndADumpShowsIt) {
    const kt::EventScript script = kt::parseEventScript(
        "0.2 pinch-node sticker 20 50 0.5\n"
        "1.0 turn-node sticker 40 30 0.5\n"
        "1.8 pinch 320 480 50 20 0.3   # a little smaller again\n"
        "2.4 turn 320 480 40 -10 0.3\n"
        "3.0 dump sticker\n"
        "3.1 quit\n",
        "stickers.events");
    ASSERT_TRUE(script.error.empty()) << script.error;
    kt::EventPlayer player(harness(), script, "stickers.events");
    EXPECT_TRUE(player.play());
    const auto dumps = harness().getTraceFacts("node sticker ");
    ASSERT_EQ(dumps.size(), 1u);
    // +60 then -60 points of finger distance: back to 1; 30 then -10 degrees: 20.
    EXPECT_NE(dumps[0].find("scale=(1.00,1.00) rot=20.00"), std::string::npos) << dumps[0];

    // Times count from launch: this file goes on where the first one stopped.
    const kt::EventScript grow = kt::parseEventScript(
        "3.3 pinch-node sticker 20 50 0.5\n"
        "4.0 dump sticker\n4.1 quit\n",
        "grow.events");
    kt::EventPlayer(harness(), grow, "grow.events").play();
    const auto after = harness().getTraceFacts("node sticker ");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[1].find("scale=(1.42,1.42) rot=20.00"), std::string::npos) << after[1];
}

TEST_F(GestureSpriteTest, TheWindowsMirroredSecondFingerPinchesAndTurns) {
    // The window's frame is the canvas here (640 x 960 pixels, y down): the mirror twin of
    // the mouse lies opposite it across the sticker at the centre.
    kt::DesktopInput input;
    const auto pixel = [](kt::Vec2 design) { return kt::Vec2{design.x, 960 - design.y}; };
    input.setMirrorHeld(true);
    input.mouseDown(pixel(kCentre + kt::Vec2{20, 0}));
    for (int i = 1; i <= 10; ++i) {
        harness().stepFrame();
        input.mouseMove(pixel(kCentre + kt::Vec2{20.0f + 3 * i, 0}));
    }
    for (int i = 1; i <= 10; ++i) {
        harness().stepFrame();
        const float a = -kPi / 6 * float(i) / 10;  // 30 degrees clockwise
        input.mouseMove(pixel(kCentre + kt::Vec2{std::cos(a), std::sin(a)} * 50));
    }
    input.mouseUp(pixel(kCentre + kt::Vec2{std::cos(-kPi / 6), std::sin(-kPi / 6)} * 50));
    input.setMirrorHeld(false);
    harness().stepFrame();
    EXPECT_NEAR(sticker->getScale(), 1 + 60 / std::sqrt(20000.0f), 0.001);
    EXPECT_NEAR(sticker->getRotation(), 30, 0.01);
    EXPECT_EQ(sticker->getTouchCount(), 0u);
}

TEST(GestureVerbs, EventFilesSpellPinchesAndTurns) {
    const kt::EventScript good = kt::parseEventScript(
        "1 pinch 100 200 30 90 0.5\n2 turn 100 200 40 -45 1\n"
        "3 pinch-node sticker 90 30 0.25\n4 turn-node sticker 50 15 0\n",
        "good.events");
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.events.size(), 4u);
    const kt::ScriptEvent& pinch = good.events[0];
    EXPECT_EQ(pinch.verb, kt::ScriptVerb::Pinch);
    EXPECT_EQ(pinch.point, (kt::Vec2{100, 200}));
    EXPECT_EQ(pinch.radius, 30);
    EXPECT_EQ(pinch.radiusTo, 90);
    EXPECT_EQ(pinch.seconds, 0.5);
    EXPECT_EQ(good.events[1].verb, kt::ScriptVerb::Turn);
    EXPECT_EQ(good.events[1].radius, 40);
    EXPECT_EQ(good.events[1].degrees, -45);
    EXPECT_EQ(good.events[2].text, "sticker");
    EXPECT_EQ(good.events[2].radius, 90);
    EXPECT_EQ(good.events[2].radiusTo, 30);
    EXPECT_EQ(good.events[3].degrees, 15);
    EXPECT_EQ(kt::toString(kt::ScriptVerb::TurnNode), "turn-node");

    struct Bad {
        const char* line;
        const char* reason;
    };
    for (const Bad& bad : {Bad{"1 pinch 1 2 3 0.5", "pinch wants X Y R1 R2 SECONDS"},
                           Bad{"1 turn 1 2 -3 40 0.5", "a radius cannot be negative"},
                           Bad{"1 pinch-node a 3 -1 1", "a radius cannot be negative"},
                           Bad{"1 turn-node a 3 40 -1", "a duration cannot be negative"}}) {
        SCOPED_TRACE(bad.line);
        const kt::EventScript script = kt::parseEventScript(bad.line, "bad.events");
        EXPECT_NE(script.error.find(bad.reason), std::string::npos) << script.error;
        EXPECT_TRUE(script.events.empty());
    }
}

}  // namespace
