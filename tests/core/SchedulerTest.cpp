/*
 * Checks when scheduled callbacks fire, by stepping the director in fixed frames of 1/60 s instead
 * of waiting for real time. Each test gets a fresh scene from a reset director, schedules a lambda
 * that counts its calls, and compares the count after a given time. Pausing, unscheduling and a
 * stopped loop are checked the same way.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director->reset();
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override { director->reset(); }
    void run(float seconds) {
        // Rounds to whole frames, as the float quotient may fall just below one: 0.2 s gives 12
        // and 0.45 s gives 27.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) director->step(kDt);
    }
    static constexpr float kDt = 1.0f / 60;
    kt::Director* director = kt::Director::getInstance();
    kt::Scene* scene = nullptr;
};

TEST_F(SchedulerTest, IntervalFiresOnTimeWithoutDrift) {
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, 0.2f, "tick");
    run(0.2f);
    EXPECT_EQ(fired, 1) << "12 frames of 1/60 s are 0.2 s";
    run(1.8f);
    EXPECT_EQ(fired, 10);
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    int fired = 0;
    // A repeat count of 2 means two calls after the first, so three in all, the first after the
    // 0.5 s delay.
    scene->schedule([&](float) { ++fired; }, 0.1f, 2, 0.5f, "three times");
    run(0.45f);
    EXPECT_EQ(fired, 0);
    run(0.1f);
    EXPECT_EQ(fired, 1);
    run(1.0f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(scene->isScheduled("three times"));
}

TEST_F(SchedulerTest, UnschedulingItselfAndRemovingItsNodeInsideTheCallback) {
    auto* child = kt::Node::create();
    scene->addChild(child);
    int fired = 0;
    child->schedule([&](float) {
        ++fired;
        child->unschedule("once");
        child->removeFromParent();
    }, 0, "once");
    run(0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, PausedNodeHoldsItsCallbacksAndKeepsElapsedTime) {
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, 1.0f, "slow");
    run(0.5f);
    scene->pause();
    run(5.0f);
    EXPECT_EQ(fired, 0);
    scene->resume();
    // 0.5 s before the pause and 0.5 s after it make up the interval; the 5 s between do not
    // count.
    run(0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, StoppedFrameLoopPassesNoTime) {
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 0.5f, "later");
    director->stopAnimation();
    run(2.0f);
    EXPECT_EQ(fired, 0);
    director->startAnimation();
    run(0.5f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
