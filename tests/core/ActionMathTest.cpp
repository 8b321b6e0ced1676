/*
 * Drives animation actions with a hand-stepped clock and compares the node's position, angle,
 * scale, colour or opacity with values worked out by hand or from the easing curves. A test
 * attaches actions to a fresh node, moves time on, then reads the node back. Midway checks allow a
 * small tolerance, while end checks are mostly exact, because an action has to land on its target
 * and not merely close to it. Time moves either in frames of 1/60 s or in large chunks that cross
 * the border between two parts of a composite action.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/support/SteppedScene.h"
#include "engine/actions/Actions.h"

namespace {

using kt::Vec2;

// Adds coarse stepping to the shared scene fixture. One step of 0.1 s that crosses a border at
// 0.25 s must be split between the part that ends and the part that begins; steps of 1/60 s would
// leave an error there too small to notice.
class ActionMathTest : public SteppedScene {
protected:
    // Steps the clock in arbitrary chunks (not frames): carry-over between parts shows.
    void advance(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) director->step(dt);
    }
};

// --- Easings -------------------------------------------------------------------------------

struct EaseCase {
    std::string name;
    // Wraps the given action in the ease, and curve gives the progress expected from it at the
    // same fraction of time. The two must be built with the same parameters, or the comparison
    // means nothing.
    std::function<kt::ActionInterval*(kt::ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// Pairs each ease action with its plain curve function. ElasticIn and ElasticInOut are created
// without a period and compared with 0.3, which pins the default; ElasticOut passes 0.45 to show
// that a period given by the caller reaches the curve. The rate eases use 3 on both sides for the
// same reason.
std::vector<EaseCase> easeCases() {
    using namespace kt::easing;
    return {
        {"BackIn", [](auto* a) { return kt::EaseBackIn::create(a); }, backIn},
        {"BackOut", [](auto* a) { return kt::EaseBackOut::create(a); }, backOut},
        {"BackInOut", [](auto* a) { return kt::EaseBackInOut::create(a); }, backInOut},
        {"BounceIn", [](auto* a) { return kt::EaseBounceIn::create(a); }, bounceIn},
        {"BounceOut", [](auto* a) { return kt::EaseBounceOut::create(a); }, bounceOut},
        {"BounceInOut", [](auto* a) { return kt::EaseBounceInOut::create(a); }, bounceInOut},
        {"ElasticIn", [](auto* a) { return kt::EaseElasticIn::create(a); },
         [](float t) { return elasticIn(t, 0.3f); }},
        {"ElasticOut", [](auto* a) { return kt::EaseElasticOut::create(a, 0.45f); },
         [](float t) { return elasticOut(t, 0.45f); }},
        {"ElasticInOut", [](auto* a) { return kt::EaseElasticInOut::create(a); },
         [](float t) { return elasticInOut(t, 0.3f); }},
        {"ExponentialIn", [](auto* a) { return kt::EaseExponentialIn::create(a); }, exponentialIn},
        {"ExponentialOut", [](auto* a) { return kt::EaseExponentialOut::create(a); },
         exponentialOut},
        {"ExponentialInOut", [](auto* a) { return kt::EaseExponentialInOut::create(a); },
         exponentialInOut},
        {"SineIn", [](auto* a) { return kt::EaseSineIn::create(a); }, sineIn},
        {"SineOut", [](auto* a) { return kt::EaseSineOut::create(a); }, sineOut},
        {"SineInOut", [](auto* a) { return kt::EaseSineInOut::create(a); }, sineInOut},
        {"In", [](auto* a) { return kt::EaseIn::create(a, 3); },
         [](float t) { return rateIn(t, 3); }},
        {"Out", [](auto* a) { return kt::EaseOut::create(a, 3); },
         [](float t) { return rateOut(t, 3); }},
        {"InOut", [](auto* a) { return kt::EaseInOut::create(a, 3); },
         [](float t) { return rateInOut(t, 3); }},
    };
}

TEST_F(ActionMathTest, EveryEaseFollowsItsCurveAndEndsExactlyOnTarget) {
    // These coordinates have no exact float form, so computing start + (target - start) * 1 may
    // miss the target by a rounding error. The exact comparisons at the end would then fail, which
    // round numbers could hide.
    const Vec2 start{3.3f, 7.7f}, target{123.456f, -78.9f};
    for (const EaseCase& ease : easeCases()) {
        SCOPED_TRACE(ease.name);
        // Exact 0 and 1 at the ends matter: an ease that stopped at 0.999 would leave the node
        // short of its target.
        EXPECT_EQ(ease.curve(0), 0.0f);
        EXPECT_EQ(ease.curve(1), 1.0f);

        kt::Node* node = addNode(start);
        node->runAction(ease.wrap(kt::MoveTo::create(0.5f, target)));
        run(0.25f);
        const float p = ease.curve(0.5f);
        // Progress may lie outside 0 to 1 here. For BackOut p is about 1.0877, so x should be 3.3
        // + 120.156 * 1.0877, about 133.99, which is beyond the target's 123.456. The tolerance
        // absorbs the rounding of 15 summed frames, which steep curves magnify.
        EXPECT_VEC2_NEAR(node->getPosition(), start.x + (target.x - start.x) * p,
                         start.y + (target.y - start.y) * p, 0.05f);
        run(0.25f);
        EXPECT_EQ(node->getPosition(), target);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

        // A "by" action under the same ease lands on start + delta.
        kt::Node* other = addNode(start);
        other->runAction(ease.wrap(kt::MoveBy::create(0.5f, {10.1f, -20.2f})));
        run(0.5f);
        EXPECT_EQ(other->getPosition(), start + Vec2(10.1f, -20.2f));
    }
}

// The test above takes its expected values from these same functions, so a wrong formula used on
// both sides would go unnoticed there. The literals here tie the curves to fixed numbers.
TEST_F(ActionMathTest, EasingCurvesMatchKnownValues) {
    using namespace kt::easing;
    struct Point {
        const char* name;
        float value, expected;
    };
    // Several rows check each other. An "in" curve mirrors its "out" curve, so backIn(0.5) and
    // backOut(0.5) add up to 1, as do the elastic and exponential pairs. For the rates,
    // rateIn(0.5, 2) is 0.5 squared, rateOut(0.25, 2) is the square root of 0.25, and
    // rateInOut(0.25, 2) is half of 0.5 squared.
    const Point points[] = {
        {"backOut(0.5)", backOut(0.5f), 1.0876975f},
        {"backIn(0.5)", backIn(0.5f), -0.0876975f},
        {"bounceOut(0.5)", bounceOut(0.5f), 0.765625f},
        {"bounceOut(0.9)", bounceOut(0.9f), 0.988125f},
        {"elasticOut(0.5, 0.3)", elasticOut(0.5f, 0.3f), 1.015625f},
        {"elasticIn(0.5, 0.3)", elasticIn(0.5f, 0.3f), -0.015625f},
        {"exponentialIn(0.5)", exponentialIn(0.5f), 0.03125f},
        {"exponentialOut(0.5)", exponentialOut(0.5f), 0.96875f},
        {"sineInOut(0.25)", sineInOut(0.25f), 0.1464466f},
        {"sineInOut(0.5)", sineInOut(0.5f), 0.5f},
        {"rateIn(0.5, 2)", rateIn(0.5f, 2), 0.25f},
        {"rateOut(0.25, 2)", rateOut(0.25f, 2), 0.5f},
        {"rateInOut(0.25, 2)", rateInOut(0.25f, 2), 0.125f},
    };
    for (const Point& point : points) EXPECT_NEAR(point.value, point.expected, 1e-5f) << point.name;
}

// --- Sequence, spawn, repeat ---------------------------------------------------------------

TEST_F(ActionMathTest, SequenceCarriesTimeOverExactlyAndFiresItsCallOnce) {
    kt::Node* node = addNode();
    int calls = 0;
    // Starts at a value the move never passes through, so a call that did not happen cannot look
    // like one made at the start position.
    float xAtCall = -1;
    node->runAction(kt::Sequence::create(kt::MoveBy::create(0.25f, {100, 0}),
                                         kt::CallFunc::create([&] {
                                             ++calls;
                                             xAtCall = node->getPositionX();
                                         }),
                                         kt::MoveBy::create(0.25f, {0, 100})));
    // 0.2 s of a 0.25 s move is 80 percent, hence x = 80.
    advance(0.1f, 2);
    EXPECT_VEC2_NEAR(node->getPosition(), 80, 0, 1e-3f);
    EXPECT_EQ(calls, 0);
    // The clock goes from 0.2 to 0.3 s and crosses the border at 0.25. The first move must be
    // completed before the call runs, so the call sees exactly 100, and the remaining 0.05 s is a
    // fifth of the second move, hence y = 20. Dropping the remainder would leave y at 0.
    advance(0.1f);  // 0.05 s into the second move
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(xAtCall, 100);
    EXPECT_VEC2_NEAR(node->getPosition(), 100, 20, 1e-3f);
    advance(0.2f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Zero durations are the edge case here: elapsed / duration has no value at 0, so such parts must
// jump straight to their end state. The whole chain has to finish within one step and still keep
// its order.
TEST_F(ActionMathTest, SequenceOfInstantsAndZeroDurationsRunsInOrderOnTheFirstStep) {
    kt::Node* node = addNode();
    std::string order;
    auto* sequence = kt::Sequence::create({
        kt::CallFunc::create([&] { order += "a"; }),
        kt::MoveBy::create(0, {5, 0}),
        kt::CallFunc::create([&] { order += node->getPositionX() == 5 ? "b" : "?"; }),
        kt::DelayTime::create(0),
        kt::Hide::create(),
        kt::Place::create({1, 2}),
        kt::CallFunc::create([&] { order += "c"; }),
    });
    EXPECT_EQ(sequence->getDuration(), 0);
    node->runAction(sequence);
    EXPECT_EQ(order, "") << "nothing happens before the first step";
    frames(1);
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Further frames must not replay the calls of a finished sequence.
    frames(3);
    EXPECT_EQ(order, "abc");
}

TEST_F(ActionMathTest, DelayedCallFiresOnTheFrameItsTimeIsReached) {
    kt::Node* node = addNode();
    int calls = 0;
    // Sequence::create is also accepted with a closing nullptr, unlike the other calls in these
    // tests, so both forms need to keep working.
    node->runAction(kt::Sequence::create(kt::DelayTime::create(0.5f),
                                         kt::CallFunc::create([&] { ++calls; }), nullptr));
    // 29 frames are about 0.483 s. The 30th has to count as 0.5 s even though a sum of rounded
    // 1/60 steps may fall slightly short of it; firing one frame late would fail the test.
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1) << "30 frames of 1/60 s are 0.5 s";
}

TEST_F(ActionMathTest, SequenceStartsEachActionFromWhereTheNodeIsWhenItsTurnComes) {
    kt::Node* node = addNode();
    node->runAction(
        kt::Sequence::create(kt::DelayTime::create(0.5f), kt::MoveBy::create(0.5f, {10, 0})));
    run(0.25f);
    // Moves the node while the delay is still running. The move by 10 begins at 0.5 s and must
    // build on 100, giving 110; a start position of 0 remembered from runAction and written back
    // would end at 10.
    node->setPosition(100, 0);
    run(0.75f);
    EXPECT_VEC2_NEAR(node->getPosition(), 110, 0, 1e-4f);
}

TEST_F(ActionMathTest, SpawnRunsTogetherForTheLongestDuration) {
    kt::Node* node = addNode();
    int calls = 0;
    auto* spawn =
        kt::Spawn::create(kt::MoveBy::create(0.5f, {100, 0}), kt::FadeTo::create(0.25f, 0),
                          kt::CallFunc::create([&] { ++calls; }));
    // The longest of 0.5, 0.25 and 0 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(spawn);
    // The fade is complete at this point while the move is only halfway. Its end value must hold
    // for the rest of the spawn, and the instant call must not fire again on later steps.
    advance(0.25f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 0, 1e-3f);
    advance(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionMathTest, RepeatRestartsFromWhereEachRoundEndedAndCarriesTimeOver) {
    kt::Node* node = addNode();
    int rounds = 0;
    auto* round = kt::Sequence::create(kt::MoveBy::create(0.1f, {10, 0}),
                                       kt::CallFunc::create([&] { ++rounds; }));
    node->runAction(kt::Repeat::create(round, 3));
    // One step covers two whole rounds of 0.1 s and half of a third: 10 + 10 + 5 = 25. Both calls
    // have to fire inside this single step, and each round starts where the previous one left the
    // node.
    advance(0.25f);
    EXPECT_EQ(rounds, 2);
    EXPECT_VEC2_NEAR(node->getPosition(), 25, 0, 1e-3f);
    // The clock is now at 0.5 s, but three rounds last only 0.3 s. The surplus is discarded and
    // does not begin a fourth round.
    advance(0.25f);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionMathTest, RepeatForeverKeepsGoingAndCarriesTimeOver) {
    kt::Node* node = addNode();
    int rounds = 0;
    auto* forever = kt::RepeatForever::create(kt::Sequence::create(
        kt::MoveBy::create(0.1f, {10, 0}), kt::CallFunc::create([&] { ++rounds; })));
    // The action has no end of its own, so the tag is how the test stops it below.
    forever->setTag(3);
    node->runAction(forever);
    advance(0.25f);
    EXPECT_EQ(rounds, 2);
    EXPECT_VEC2_NEAR(node->getPosition(), 25, 0, 1e-3f);
    // Total time is 1.25 s, or 12.5 rounds. Ending in the middle of a round keeps small rounding
    // errors in 60 summed frames from changing the count.
    run(1.0f);
    EXPECT_EQ(rounds, 12);
    EXPECT_VEC2_NEAR(node->getPosition(), 125, 0, 1e-2f);
    node->stopActionByTag(3);
    run(1.0f);
    EXPECT_EQ(rounds, 12);
}

// An ease can hand its inner action a progress above 1 and then return to 1. Composites have to
// pass that on to their last part without finishing early, and must still end exactly on target.
TEST_F(ActionMathTest, OvershootingEaseCarriesCompositesPastTheirEndAndBack) {
    kt::Node* spawned = addNode();
    spawned->setOpacity(0);
    spawned->runAction(kt::EaseBackOut::create(
        kt::Spawn::create(kt::MoveBy::create(1.0f, {100, 0}), kt::FadeIn::create(0.5f))));
    kt::Node* sequenced = addNode();
    sequenced->runAction(kt::EaseBackOut::create(
        kt::Sequence::create(kt::DelayTime::create(0.5f), kt::MoveBy::create(0.5f, {100, 0}))));
    kt::Node* repeated = addNode();
    repeated->runAction(
        kt::EaseBackOut::create(kt::Repeat::create(kt::MoveBy::create(0.5f, {50, 0}), 2)));
    advance(0.75f);  // back-out is past 1 here
    const float overshoot = kt::easing::backOut(0.75f);
    ASSERT_GT(overshoot, 1);
    // backOut(0.75) is about 1.064, so the spawned move reaches about 106.4. The fade is stretched
    // to about twice its range and has to stay at 255.
    EXPECT_NEAR(spawned->getPositionX(), 100 * overshoot, 1e-2f);
    EXPECT_EQ(spawned->getOpacity(), 255);
    // The move fills the second half of the sequence, so its own progress is (1.064 - 0.5) / 0.5,
    // about 1.128, and x is about 112.8. The excess doubles because the part is half as long as
    // the whole.
    EXPECT_NEAR(sequenced->getPositionX(), 100 * (2 * overshoot - 1), 1e-2f);
    EXPECT_NEAR(repeated->getPositionX(), 100 * overshoot, 1e-2f);
    advance(0.25f);
    EXPECT_EQ(spawned->getPosition(), Vec2(100, 0));
    EXPECT_EQ(sequenced->getPosition(), Vec2(100, 0));
    EXPECT_EQ(repeated->getPosition(), Vec2(100, 0));
}

// --- Paths ---------------------------------------------------------------------------------

TEST_F(ActionMathTest, JumpPositionAtKnownFractions) {
    kt::Node* node = addNode();
    node->runAction(kt::JumpBy::create(1.0f, {100, 0}, 50, 2));
    // Each of the two hops takes 0.5 s and follows a parabola of height 50. At 0.125 s the first
    // hop is a quarter done: 50 * 4 * 0.25 * 0.75 = 37.5. At 0.25 s it peaks, and at 0.5 s the
    // node touches the ground. Steps of 0.125 are exact in binary, so the samples fall right on
    // these fractions.
    const Vec2 expected[] = {{12.5f, 37.5f}, {25, 50}, {37.5f, 37.5f}, {50, 0},
                             {62.5f, 37.5f}, {75, 50}, {87.5f, 37.5f}, {100, 0}};
    for (const Vec2& at : expected) {
        advance(0.125f);
        EXPECT_VEC2_NEAR(node->getPosition(), at.x, at.y, 1e-3f);
    }
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));

    kt::Node* hopper = addNode({10, 10});
    hopper->runAction(kt::JumpTo::create(1.0f, {110, 50}, 30, 1));
    advance(0.5f);
    // The hop is added to the straight line between the two places: the line is at y = 30 halfway,
    // and the peak adds another 30.
    EXPECT_VEC2_NEAR(hopper->getPosition(), 60, 30 + 30, 1e-3f);
    advance(0.5f);
    EXPECT_EQ(hopper->getPosition(), Vec2(110, 50));
}

TEST_F(ActionMathTest, BezierPositionAtKnownFractions) {
    // Two control points, then the end point. BezierBy takes them as offsets from the start and
    // BezierTo as places, so with one node starting at the origin both trace the same shape, 10
    // units apart on each axis. At a quarter, x = 3 * 0.0625 * 0.75 * 100 + 0.015625 * 100 =
    // 15.625.
    const kt::BezierConfig arch{{0, 100}, {100, 100}, {100, 0}};
    kt::Node* relative = addNode({10, 10});
    relative->runAction(kt::BezierBy::create(1.0f, arch));
    kt::Node* absolute = addNode({0, 0});
    absolute->runAction(kt::BezierTo::create(1.0f, arch));
    advance(0.25f);
    EXPECT_VEC2_NEAR(relative->getPosition(), 10 + 15.625f, 10 + 56.25f, 1e-3f);
    EXPECT_VEC2_NEAR(absolute->getPosition(), 15.625f, 56.25f, 1e-3f);
    advance(0.25f);
    EXPECT_VEC2_NEAR(relative->getPosition(), 10 + 50, 10 + 75, 1e-3f);
    advance(0.5f);
    EXPECT_EQ(relative->getPosition(), Vec2(110, 10));
    EXPECT_EQ(absolute->getPosition(), Vec2(100, 0));
}

// Three actions and outside code change the same position. Each action must add its own change
// since its last update; writing start + delta * progress would erase what the others did.
// Halfway, the move gives x = 50, the jump's peak gives +50 and the glide gives -10, so y = 40.
// The later shift of 1000 has to survive until the end.
TEST_F(ActionMathTest, MovesStackWithOtherMovesAndWithTheGameMovingTheNode) {
    kt::Node* node = addNode();
    node->runAction(kt::MoveBy::create(1.0f, {100, 0}));
    node->runAction(kt::JumpBy::create(1.0f, {0, 0}, 50, 1));
    // Control points a third of the way apart: a straight, even glide down.
    node->runAction(kt::BezierBy::create(1.0f, {{0, -20 / 3.0f}, {0, -40 / 3.0f}, {0, -20}}));
    advance(0.5f);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 50 - 10, 1e-3f);
    node->setPosition(node->getPosition() + Vec2(0, 1000));  // e.g. a drag
    advance(0.5f);
    EXPECT_VEC2_NEAR(node->getPosition(), 100, 1000 - 20, 1e-3f);
}

TEST_F(ActionMathTest, RotateToTurnsTheShorterWayAndEndsOnTheAngle) {
    struct Case {
        // The halfway angle reveals the direction of the turn, which the end angle cannot, since
        // it is the requested one either way.
        float from, to, halfway;
    };
    // From 350 to 10 the short way is +20, so the angle passes 360 and finally becomes 10, not
    // 370. From 720 to 10 the turn is only +10, because whole turns in the start angle do not
    // count.
    const Case cases[] = {
        {350, 10, 360}, {10, 350, 0}, {0, 90, 45}, {-170, 170, -180}, {720, 10, 725}, {30, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        kt::Node* node = addNode();
        node->setRotation(c.from);
        node->runAction(kt::RotateTo::create(1.0f, c.to));
        advance(0.5f);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3f);
        advance(0.5f);
        EXPECT_EQ(node->getRotation(), c.to);
    }
    kt::Node* spinner = addNode();
    spinner->setRotation(10);
    // RotateBy neither shortens the turn nor wraps the result: two full turns from 10 end at 730.
    spinner->runAction(kt::RotateBy::create(1.0f, 720));
    advance(1.0f);
    EXPECT_EQ(spinner->getRotation(), 730);
}

TEST_F(ActionMathTest, PropertyTweensAtHalfwayAndEnd) {
    kt::Node* node = addNode();
    node->setScale(1.5f);
    node->setSkewX(10);
    node->setOpacity(255);
    node->setColor({0, 100, 255});
    // ScaleBy multiplies, so 1.5 goes to 3 and is 2.25 halfway, whereas SkewBy adds: 10 + 20 = 30.
    node->runAction(kt::ScaleBy::create(1.0f, 2));
    node->runAction(kt::SkewBy::create(1.0f, 20, -10));
    node->runAction(kt::FadeTo::create(1.0f, 0));
    node->runAction(kt::TintTo::create(1.0f, 255, 0, 255));
    advance(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.25f);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20);
    EXPECT_FLOAT_EQ(node->getSkewY(), -5);
    EXPECT_EQ(node->getOpacity(), 128) << "127.5 rounds to the nearest byte";
    // Red is at 127.5 and must round to 128 as opacity does; cutting off the fraction would give
    // 127.
    EXPECT_EQ(node->getColor(), (kt::Color3B{128, 50, 255}));
    advance(0.5f);
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getSkewX(), 30);
    EXPECT_EQ(node->getSkewY(), -10);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getColor(), (kt::Color3B{255, 0, 255}));

    kt::Node* other = addNode();
    other->runAction(kt::ScaleTo::create(0.5f, 2, 3));
    other->runAction(kt::SkewTo::create(0.5f, 5, 6));
    other->runAction(kt::Sequence::create(kt::FadeOut::create(0.25f), kt::FadeIn::create(0.25f)));
    advance(0.25f);
    EXPECT_EQ(other->getOpacity(), 0);
    advance(0.25f);
    EXPECT_EQ(other->getScaleX(), 2);
    EXPECT_EQ(other->getScaleY(), 3);
    EXPECT_EQ(other->getSkewX(), 5);
    EXPECT_EQ(other->getSkewY(), 6);
    EXPECT_EQ(other->getOpacity(), 255);
}

TEST_F(ActionMathTest, OvershootingEaseKeepsOpacityInRange) {
    kt::Node* node = addNode();
    node->setOpacity(250);
    node->runAction(kt::EaseBackIn::create(kt::FadeTo::create(1.0f, 0)));
    // backIn(0.2) is about -0.046, so the unclamped opacity would be near 261.6. Stored in a byte
    // without a limit, that would wrap round to almost transparent.
    advance(0.2f);  // back-in pulls below 0 progress: above the start opacity
    EXPECT_EQ(node->getOpacity(), 255);
    node->setOpacity(5);
    // The first fade is still attached and reaches its own end, also 0, within the next step.
    node->runAction(kt::EaseBackOut::create(kt::FadeTo::create(1.0f, 0)));
    advance(0.8f);  // this one overshoots past 0
    EXPECT_EQ(node->getOpacity(), 0);
}

// --- Clone, reverse, tags ------------------------------------------------------------------

TEST_F(ActionMathTest, ReverseRetracesAndCloneRunsIndependently) {
    kt::Node* node = addNode({5, 5});
    auto* there = kt::Sequence::create(
        kt::MoveBy::create(0.5f, {100, 0}), kt::ScaleBy::create(0.5f, 2),
        kt::RotateBy::create(0.5f, 90), kt::BezierBy::create(0.5f, {{0, 50}, {50, 50}, {50, 0}}),
        kt::JumpBy::create(0.5f, {0, 30}, 10, 2), kt::SkewBy::create(0.5f, 15, 0));
    // Built before either sequence has run, so the reverse can rest only on the deltas and not on
    // a recorded start. It has to undo the parts in opposite order, and a scale by 2 needs a scale
    // by 1/2.
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());
    node->runAction(kt::Sequence::create(there, back));
    // Six parts of 0.5 s there and six back.
    run(6.0f);
    EXPECT_VEC2_NEAR(node->getPosition(), 5, 5, 1e-3f);
    EXPECT_NEAR(node->getScale(), 1, 1e-6f);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4f);
    EXPECT_NEAR(node->getSkewX(), 0, 1e-4f);

    // One part without a reverse makes the whole sequence return null, so callers have to check
    // the result before running it.
    EXPECT_EQ(
        kt::Sequence::create(kt::MoveBy::create(1, {1, 1}), kt::MoveTo::create(1, {}))->reverse(),
        nullptr)
        << "a move to an absolute place has no reverse";

    auto* original = kt::MoveBy::create(1.0f, {10, 0});
    kt::Node* first = addNode();
    kt::Node* second = addNode({0, 100});
    first->runAction(original);
    run(0.5f);
    // Cloned while the original is halfway. The clone must start with a clock of its own: after
    // another 0.5 s it is at 5, whereas a copied elapsed time would take it to 10.
    second->runAction(original->clone());
    run(0.5f);
    EXPECT_EQ(first->getPosition(), Vec2(10, 0));
    EXPECT_VEC2_NEAR(second->getPosition(), 5, 100, 1e-3f);
}

TEST_F(ActionMathTest, ActionsAreFoundAndStoppedByTag) {
    kt::Node* node = addNode();
    auto* slide = kt::MoveBy::create(1.0f, {100, 0});
    slide->setTag(7);
    auto* spin = kt::RotateBy::create(1.0f, 90);
    spin->setTag(8);
    node->runAction(slide);
    node->runAction(spin);
    // The lookup returns the very object that was run, not a copy.
    EXPECT_EQ(node->getActionByTag(7), slide);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    run(0.5f);
    node->stopActionByTag(7);
    // The tag must be gone at once, without waiting for a step. The slide then stays at 50 while
    // the spin runs on to 90.
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    run(0.5f);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 0, 1e-3f);
    EXPECT_EQ(node->getRotation(), 90);
}

TEST_F(ActionMathTest, PausedNodeHoldsActionsAndCallbacksItStartsAfterStoppingAll) {
    kt::Node* node = addNode();
    node->runAction(kt::MoveBy::create(1.0f, {100, 0}));
    run(0.5f);
    node->pause();
    run(1.0f);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 0, 1e-3f);
    // Pausing belongs to the node and not to the actions and callbacks it had at the time.
    // Clearing them all must not lose that state, so what is started next has to wait as well.
    node->stopAllActions();
    node->unscheduleAllCallbacks();
    node->runAction(kt::MoveBy::create(1.0f, {0, 100}));
    int ticks = 0;
    // An interval of 0 means once a frame, hence 60 ticks in the second after resume. The paused
    // second must not be made up for.
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    run(1.0f);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 0, 1e-3f);  // still paused
    EXPECT_EQ(ticks, 0);
    node->resume();
    run(1.0f);
    EXPECT_VEC2_NEAR(node->getPosition(), 50, 100, 1e-3f);
    EXPECT_EQ(ticks, 60);
}

}  // namespace
