/*
 * Feeds accelerometer readings and touches through the event dispatcher and checks how components
 * turn them into callbacks, events and node rotation. It covers the filter that drops readings,
 * the shake threshold, and the tilt that turns a node between its starting rotation and an end
 * rotation. Components keep state between readings, so the order of readings within a test
 * matters.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Device.h"
#include "framework/components/AccleComponent.h"
#include "framework/components/AccleRoteComponent.h"
#include "framework/components/ShakeComponent.h"
#include "framework/components/TouchAccleRoteComponent.h"
#include "tests/components/ComponentTestScene.h"
#include "tests/components/EventRecorder.h"

namespace {

using Keys = std::vector<std::string>;

class AccelerometerComponentsTest : public ComponentTestScene {
protected:
    void SetUp() override {
        ComponentTestScene::SetUp();
        kt::Device::setAccelerometerEnabled(true);
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        kt::setLogSink(nullptr);
        kt::Device::setAccelerometerEnabled(false);
        ComponentTestScene::TearDown();
    }
    void tilt(double x, double y, double z) { input()->handleAcceleration(x, y, z); }
    // A sideways reading; z changes every time so the default filter lets it through.
    void sideways(double x) {
        z += 0.01;
        tilt(x, 0, z);
    }

    // Shared by the whole test, so successive sideways calls send -0.99, -0.98 and so on.
    double z = -1;
    std::vector<std::string> logLines;
    EventRecorder recorder;
};

TEST_F(AccelerometerComponentsTest, FilterDropsSmallChangesAndReadingsWithSteadyZ) {
    kt::Node* node = addNode({100, 100}, {10, 10});
    auto* accel = AccleComponent::create();
    node->addComponent(accel);
    std::vector<float> handled;
    accel->setCallBack([&](kt::Acceleration* a, kt::Event*) { handled.push_back(float(a->x)); });

    tilt(0.5, 0.2, -1.0);   // from zero: handled
    tilt(0.9, 0.2, -1.0);   // z unchanged: ignored whatever x does
    tilt(0.51, 0.3, -0.9);  // x moved by 0.01 < 0.025: ignored
    // Only 0.02 from the dropped 0.51, so this passes because a dropped reading does not become
    // the new point of comparison.
    tilt(0.53, 0.3, -0.8);  // x moved by 0.03 from the last handled one: handled
    tilt(0.1, 5.0, -0.7);
    EXPECT_EQ(handled, (std::vector<float>{0.5f, 0.53f, 0.1f}));

    accel->setEnabled(false);
    tilt(0.9, 0, 0.5);
    EXPECT_EQ(handled.size(), 3u) << "a disabled component hears no readings";
}

TEST_F(AccelerometerComponentsTest, ShakeThresholdIsStrictlyAboveSixTenths) {
    kt::Node* node = addNode({100, 100}, {10, 10});
    auto* shake = ShakeComponent::create();
    node->addComponent(shake);
    recorder.listen(shake);

    tilt(0, 0, 1);  // the first reading only sets the reference
    EXPECT_TRUE(recorder.events.empty());

    // Measured from the reference (0, 0, 1) the jump is (x, 0, -0.5), and 0.35 + 0.25 lands on the
    // threshold. The assertion guards against float rounding moving it to either side.
    const float x = std::sqrt(0.35f);
    ASSERT_EQ(x * x + 0.25f, 0.6f) << "a jump whose squared length is exactly 0.6";
    tilt(x, 0, 0.5);
    EXPECT_EQ(recorder.events, (Keys{"shakeStop"}));
    EXPECT_TRUE(logLines.empty());

    // Against (x, 0, 0.5) the squared jump would be about 0.2, so the shake also shows that the
    // stop left the reference at (0, 0, 1).
    tilt(0.8, 0, 0.9);  // squared jump from (0, 0, 1): 0.64 + 0.01
    EXPECT_EQ(recorder.events.back(), "shakeStart:(0.8,0,0.9)");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("distance == 0.65", 0), 0u) << logLines[0];
    EXPECT_EQ(shake->getShakeReference(), (kt::Vec3{0.8f, 0, 0.9f}))
        << "a shake moves the reference";

    tilt(0.8, 0.1, 0.8);  // small: stop, reference kept
    EXPECT_EQ(recorder.events.back(), "shakeStop");
    EXPECT_EQ(shake->getShakeReference(), (kt::Vec3{0.8f, 0, 0.9f}));
}

TEST_F(AccelerometerComponentsTest, TapStandsInForAShakeOnce) {
    kt::Node* node = addNode({100, 100}, {80, 80});
    auto* shake = ShakeComponent::create();
    node->addComponent(shake);
    recorder.listen(shake);
    // As the first reading it raises nothing itself; its values are what the tap reports.
    tilt(0.1, 0.2, 0.3);

    touchDown({100, 100});
    touchUp({100, 100});
    EXPECT_EQ(recorder.events, (Keys{"shakeStart:(0.1,0.2,0.3)"}));
    EXPECT_FALSE(shake->isEnabled());

    touchDown({100, 100});
    touchUp({100, 100});
    // 1.9, 1.8 and 1.7 away from the earlier reading: far above the threshold if the component
    // were still listening.
    tilt(2, 2, 2);
    EXPECT_EQ(recorder.events.size(), 1u) << "disabled: nothing more";
}

// Each step: the sideways reading, then what is raised and the rotation that results.
struct TiltStep {
    double x;
    Keys raised;
    float rotation;
};

void playTilt(kt::Node* node, EventRecorder& recorder, const std::vector<TiltStep>& steps,
              const std::function<void(double)>& sideways) {
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "x = " << step.x);
        // Events are cleared for each step but the node and component are not, so a row's result
        // depends on the rows before it.
        recorder.clear();
        sideways(step.x);
        EXPECT_EQ(recorder.keys(), step.raised);
        EXPECT_FLOAT_EQ(node->getRotation(), step.rotation);
    }
}

// With a start of 0 and a magnification of 100 the wanted rotation is x * 100, so 0.27 asks for 27
// degrees. A move back from the end by less than 5 degrees is held without an event; one of 5 or
// more is followed. After the node has come back, reaching the end is reported again.
TEST_F(AccelerometerComponentsTest, TiltStateMachineTowardsAPositiveEnd) {
    kt::Node* node = addNode({100, 100}, {10, 10});
    auto* rote = AccleRoteComponent::create();
    rote->setMagnification(100);  // whole degrees per hundredth of g
    rote->setEndRote(30);
    node->addComponent(rote);
    recorder.listen(rote);
    const std::vector<TiltStep> steps = {
        {0.10, {"ACCLE_ROTE_NULL"}, 10},
        {0.40, {"ACCLE_ROTE_END"}, 30},   // clamped at the end, reported once
        {0.35, {"ACCLE_ROTE_NULL"}, 30},  // still beyond
        {0.27, {}, 30},                   // back by 3: held at the last rotation
        {0.30, {"ACCLE_ROTE_NULL"}, 30},
        {0.25, {"ACCLE_ROTE_BACK"}, 25},  // back by exactly 5
        {0.10, {"ACCLE_ROTE_NULL"}, 10},
        {-0.2, {}, 0},  // before the start: pinned there
        {0.50, {"ACCLE_ROTE_END"}, 30},
    };
    playTilt(node, recorder, steps, [this](double x) { sideways(x); });
    EXPECT_FLOAT_EQ(rote->getOriginalRote(), 0);
    EXPECT_TRUE(rote->isIncreasing());
}

TEST_F(AccelerometerComponentsTest, TiltStateMachineTowardsTheDefaultNegativeEnd) {
    kt::Node* node = addNode({100, 100}, {10, 10});
    // The rotation set before attachment is the start, so the wanted value is 10 + 90 * x: -0.5
    // gives -35, and -1.0 gives -80, clamped to -55.
    node->setRotation(10);
    auto* rote = AccleRoteComponent::create();
    node->addComponent(rote);
    recorder.listen(rote);
    EXPECT_FLOAT_EQ(rote->getEndRote(), -55);
    EXPECT_FLOAT_EQ(rote->getMagnification(), 90);
    const std::vector<TiltStep> steps = {
        {-0.5, {"ACCLE_ROTE_NULL"}, -35},
        {-1.0, {"ACCLE_ROTE_END"}, -55},
        {-0.7, {}, -55},  // r = -53: back by 2, held
        {-0.6, {"ACCLE_ROTE_BACK"}, -44},
        {0.5, {}, 10},  // past the start: pinned at 10
    };
    playTilt(node, recorder, steps, [this](double x) { sideways(x); });
    EXPECT_FALSE(rote->isIncreasing());
}

TEST_F(AccelerometerComponentsTest, TapCompletesTheTilt) {
    kt::Node* node = addNode({300, 300}, {100, 100});
    auto* rote = TouchAccleRoteComponent::create();
    rote->setEndRote(-40);
    node->addComponent(rote);
    recorder.listen(rote);
    sideways(-0.1);
    EXPECT_FLOAT_EQ(node->getRotation(), -9);

    touchDown({300, 300});
    touchUp({300, 300});
    EXPECT_EQ(recorder.keys(), (Keys{"ACCLE_ROTE_NULL", "ACCLE_ROTE_END"}));
    EXPECT_FLOAT_EQ(node->getRotation(), -40);
    EXPECT_FALSE(rote->isEnabled());
    // From a start of 0 this asks for 27, away from the end, so an enabled component would pin the
    // node back at 0.
    sideways(0.3);
    EXPECT_FLOAT_EQ(node->getRotation(), -40) << "disabled: the tilt is over";
}

}  // namespace
