/*
 * Gives tests a freshly reset director running an empty scene, where time passes in frames of kDt
 * as the test calls for them. EXPECT_VEC2_NEAR hands its values to vec2Near, so that a failure
 * prints both points and the tolerance.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// A running scene and a clock stepped by hand at 1/60 s.
class SteppedScene : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        director->reset();
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override { director->reset(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director->step(kDt);
    }
    // Rounds to the nearest frame, because a float quotient just below a whole number would lose a
    // frame if truncated: 0.5 s gives 30 frames.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kDt))); }

    // A node in the running scene.
    kt::Node* addNode(kt::Vec2 position = {}) {
        auto* node = kt::Node::create();
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }

    kt::Director* director = kt::Director::getInstance();
    kt::Scene* scene = nullptr;
};

// The tolerance holds for x and y separately, limits included: being off by (3, 4) passes with a
// tolerance of 4, although the distance is 5.
inline ::testing::AssertionResult vec2Near(const char* expression, const char*, const char*,
                                           const char*, kt::Vec2 actual, float x, float y,
                                           float tolerance) {
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << expression << " is (" << actual.x << ", " << actual.y << "), expected (" << x << ", "
           << y << ") within " << tolerance;
}

#define EXPECT_VEC2_NEAR(actual, x, y, tolerance) \
    EXPECT_PRED_FORMAT4(vec2Near, actual, x, y, tolerance)
