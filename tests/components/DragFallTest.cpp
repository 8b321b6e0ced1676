/*
 * Follows a bottle that is dragged to a bowl and poured, from touch input through DragFall to the
 * events, poses, sound and particles that result. Entering the target area switches the drag off
 * and moves the bottle to the timeline's pouring pose, when there is one. Without gravity the pour
 * then starts; with gravity a tilt component is switched on first, and the pour waits for it to
 * reach its end or for a tap. The tests advance time through the harness, so the steps between
 * checks have to cover the moves involved.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/Device.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/Frame.h"
#include "engine/scenefile/Timeline.h"
#include "framework/components/DragFall.h"
#include "framework/components/MoveHideShade.h"
#include "framework/components/TouchAccleRoteComponent.h"
#include "tests/components/EventRecorder.h"
#include "tests/support/OneSceneTest.h"

namespace {

using Keys = std::vector<std::string>;

// A bottle at (150, 200) with its pictures and a looping pour sound, to be carried to a bowl
// whose target area is (400, 400, 200, 200); the editor poses come from a small timeline.
class DragFallTest : public HarnessTestScene {
protected:
    void SetUp() override {
        HarnessTestScene::SetUp();
        bottle = addNode("bottle", {150, 200}, {100, 100});
        for (const char* name : {"noshade", "pouring", "inner"}) {
            kt::Node* picture = addNode(name, {50, 50}, {100, 100}, bottle);
            // Starts invisible so that the switch to full opacity at the start of the pour can be
            // seen.
            if (std::string(name) == "pouring") picture->setOpacity(0);
        }
        kt::Node* soundNode = addNode("Audio", {0, 0}, {1, 1}, bottle);
        auto* sound = kt::AudioComponent::create();
        sound->setFile("sounds/pour.mp3");
        sound->setLoop(true);
        soundNode->addComponent(sound);
        stream = kt::ParticleSystem::createWithConfig(kt::ParticleConfig{},
                                                      kt::Texture::create(kt::Image(4, 4)));
        ASSERT_NE(stream, nullptr);
        stream->setName("particle");
        // Stopped before it is attached, so an active stream later means that the pour started it.
        stream->stopSystem();
        bottle->addChild(stream);
        timeline = kt::ActionTimeline::create();
        // Key frames at 10 and 30 sit at the start of these two ranges and so give the pouring
        // pose and the pourEnd pose.
        timeline->addAnimationInfo({"pouring", 10, 20});
        timeline->addAnimationInfo({"pourEnd", 30, 40});
    }
    void TearDown() override {
        // The device setting is global and one test turns it on, so it is turned off for whatever
        // runs next.
        kt::Device::setAccelerometerEnabled(false);
        HarnessTestScene::TearDown();
    }

    // Adds one track holding a single frame. Which parts of value count depends on the property: a
    // rotation reads only x, so {300, 0} means 300 degrees. A property other than these three
    // leaves the frame as created.
    void addKeyFrame(kt::FrameProperty property, int index, kt::Vec2 value) {
        auto* track = kt::Timeline::create(property, 1, "bottle");
        auto* frame = kt::Frame::create(property, index);
        if (property == kt::FrameProperty::Position) frame->setPosition(value);
        if (property == kt::FrameProperty::Rotation) frame->setRotation(value.x);
        if (property == kt::FrameProperty::Scale) frame->setScale(value.x, value.y);
        track->addFrame(frame);
        timeline->addTimeline(track);
    }

    // Tests that need key frames add them before this call, and the recorder is connected before
    // any touch, so no event of the pour is missed.
    DragFall* attach(bool needGravity) {
        auto* fall = DragFall::create();
        fall->setNeedGravity(needGravity);
        fall->setTargetRect({400, 400, 200, 200});
        bottle->addComponent(fall);
        fall->getFrameStatus()->setSearchAction(timeline);
        recorder.listen(fall);
        return fall;
    }

    // The soda machine's audio requests, by kind.
    std::vector<std::string> audioKinds() const {
        std::vector<std::string> kinds;
        for (const auto& request : harness().getAudioRecord()->getRequests())
            kinds.emplace_back(kt::toString(request.kind));
        return kinds;
    }
    kt::Harness& harness() const { return app->getHarness(); }

    kt::Node* bottle = nullptr;
    kt::ParticleSystem* stream = nullptr;
    kt::ActionTimeline* timeline = nullptr;
    EventRecorder recorder;
};

TEST_F(DragFallTest, OneMoveIntoTheTargetLocksThePourWhileTheFingerIsDown) {
    addKeyFrame(kt::FrameProperty::Position, 10, {500, 520});
    DragFall* fall = attach(false);
    MoveHideShade* drag = fall->getMoveHideShade();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(bottle->getComponent("MoveHideShade"), drag);

    harness().touchDown(0, {150, 200});
    harness().stepFrame();
    harness().touchMove(0, {300, 300});
    harness().stepFrame();
    EXPECT_EQ(bottle->getOpacity(), 0) << "the shadowed picture hides while carried";
    harness().touchMove(0, {450, 450});  // the check point is in the bowl for this one move
    EXPECT_FALSE(drag->isEnabled());
    harness().touchMove(0, {100, 100});  // no longer heard
    harness().stepFrame();
    EXPECT_NE(bottle->getPosition(), (kt::Vec2{100, 100}));
    harness().touchUp(0, {100, 100});
    // Lifting the finger does not shorten the sequence: the bottle first moves to its pose, and
    // the pour begins after that.
    EXPECT_FALSE(stream->isActive()) << "not before it is in its pose";
    harness().step(0.45);
    EXPECT_EQ(bottle->getPosition(), (kt::Vec2{500, 520})) << "into the editor's pouring pose";
    EXPECT_EQ(recorder.keys(), (Keys{"FallThingstartFall"}));
    EXPECT_EQ(bottle->getChildByName("pouring")->getOpacity(), 255);
    EXPECT_EQ(bottle->getChildByName("noshade")->getOpacity(), 0);
    harness().step(1.0);
    EXPECT_FLOAT_EQ(bottle->getChildByName("inner")->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(bottle->getChildByName("inner")->getScaleY(), 0.5f);
    EXPECT_EQ(audioKinds().back(), "play-effect");
    EXPECT_TRUE(stream->isActive()) << "the stream falls";

    // The end is driven from outside by dispatching the event on the component, which stops both
    // the stream and the looping sound and resets the sound id to -1.
    fall->dispatcherEvent(FallThingfallEnd);  // the screen ends the pour
    EXPECT_FALSE(stream->isActive());
    EXPECT_EQ(audioKinds().back(), "stop-effect");
    EXPECT_EQ(fall->getSoundId(), -1);
}

TEST_F(DragFallTest, WithoutAPouringPoseItPoursWhereItStands) {
    DragFall* fall = attach(false);
    harness().drag({150, 200}, {450, 450}, 0.2);
    const kt::Vec2 arrived = bottle->getPosition();
    // With no Position key frame there is no move to wait for, so one frame is enough for the
    // start event.
    harness().stepFrame();
    EXPECT_EQ(recorder.keys(), (Keys{"FallThingstartFall"}));
    EXPECT_EQ(bottle->getPosition(), arrived);
    EXPECT_FALSE(fall->getMoveHideShade()->isEnabled());
}

TEST_F(DragFallTest, ReleasedOutsideItGoesHomeAndCanBeCarriedAgain) {
    attach(false);
    harness().drag({150, 200}, {300, 250}, 0.2);
    // The release at x = 300 is left of the target, which begins at 400, so the bottle goes home;
    // half a second covers the glide.
    harness().step(0.5);
    EXPECT_EQ(bottle->getPosition(), (kt::Vec2{150, 200}));
    EXPECT_EQ(bottle->getOpacity(), 255) << "the shadow is back";
    EXPECT_TRUE(recorder.events.empty());
    harness().dragNode("bottle", {450, 450}, 0.2);
    harness().stepFrame();
    EXPECT_EQ(recorder.keys(), (Keys{"FallThingstartFall"}));
}

TEST_F(DragFallTest, GravityEndRotationIsTheNormalisedPourAngleClamped) {
    const struct {
        float pourRotation;
        float endRotation;
    } cases[] = {{300, -55}, {30, 30}, {-100, -55}, {190.5f, -55}, {-30, -30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pourRotation);
        // std::clamp needs one common type, so normaliseAngle returns an int. 300 becomes -60 and
        // is clamped to -55; 190.5 becomes -170, which also ends at -55.
        EXPECT_FLOAT_EQ(std::clamp(DragFall::normaliseAngle(c.pourRotation), -55, 55),
                        c.endRotation);
    }
    EXPECT_EQ(DragFall::normaliseAngle(300), -60);
    EXPECT_EQ(DragFall::normaliseAngle(-400), -40);
    // The fraction is dropped, not rounded: 540 - 360 = 180, which stays positive, whereas 541
    // would give -179.
    EXPECT_EQ(DragFall::normaliseAngle(540.7f), 180);

    addKeyFrame(kt::FrameProperty::Rotation, 10, {300, 0});
    addKeyFrame(kt::FrameProperty::Position, 10, {500, 520});
    DragFall* fall = attach(true);
    harness().drag({150, 200}, {450, 450}, 0.2);
    auto* tilt =
        static_cast<TouchAccleRoteComponent*>(fall->getComponent("TouchAccleRoteComponent"));
    ASSERT_NE(tilt, nullptr);
    EXPECT_FLOAT_EQ(tilt->getEndRote(), -55);
    EXPECT_FALSE(tilt->isEnabled()) << "off until the container is in place";
    harness().step(0.45);
    EXPECT_TRUE(tilt->isEnabled());
    EXPECT_FLOAT_EQ(bottle->getRotation(), 0) << "a rotation key frame is not played";
    EXPECT_TRUE(recorder.events.empty()) << "waiting for the tilt";
}

TEST_F(DragFallTest, TiltingToTheEndTipsItOverAndPours) {
    addKeyFrame(kt::FrameProperty::Rotation, 10, {30, 0});
    addKeyFrame(kt::FrameProperty::Position, 10, {500, 520});
    DragFall* fall = attach(true);
    kt::Device::setAccelerometerEnabled(true);
    harness().drag({150, 200}, {450, 450}, 0.2);
    harness().step(0.5);  // moved into place; the tilt is on
    EXPECT_EQ(bottle->getPosition(), (kt::Vec2{500, 520}));
    auto* tilt =
        static_cast<TouchAccleRoteComponent*>(fall->getComponent("TouchAccleRoteComponent"));
    ASSERT_TRUE(tilt->isEnabled());
    EXPECT_FLOAT_EQ(tilt->getEndRote(), 30);

    // 0.2 * 90 = 18. z differs in each reading because the filter ignores one whose z is
    // unchanged.
    harness().tilt(0.2f, 0, -0.9f);  // 18 degrees of the 30
    harness().step(0.1);
    EXPECT_NEAR(bottle->getRotation(), 18, 1e-3);
    EXPECT_TRUE(recorder.events.empty());
    // 0.5 * 90 = 45 is beyond 30, so the tilt ends here. The start event is checked after a
    // further 0.7 s, whereas a tap starts the pour at once.
    harness().tilt(0.5f, 0, -0.8f);  // past the end
    harness().step(0.1);
    EXPECT_FALSE(tilt->isEnabled());
    EXPECT_FLOAT_EQ(tilt->getEndRote(), 0);
    harness().step(0.7);
    EXPECT_EQ(recorder.keys(), (Keys{"FallThingstartFall"}));
    EXPECT_FLOAT_EQ(bottle->getRotation(), 30) << "turned to the pouring angle";
}

TEST_F(DragFallTest, TapCompletesTheTiltAndTheEndPoseSways) {
    addKeyFrame(kt::FrameProperty::Rotation, 10, {300, 0});
    addKeyFrame(kt::FrameProperty::Position, 10, {500, 520});
    // Frame 30 lies in the pourEnd range, so this is the pose taken after pouring has started, not
    // where the bottle goes first.
    addKeyFrame(kt::FrameProperty::Position, 30, {520, 540});
    attach(true);
    harness().drag({150, 200}, {450, 450}, 0.2);
    harness().step(0.5);
    ASSERT_TRUE(harness().tapNode("bottle"));
    EXPECT_EQ(recorder.keys(), (Keys{"FallThingstartFall"})) << "pouring starts at once";
    EXPECT_FLOAT_EQ(bottle->getRotation(), -55) << "the tap set the end rotation";
    EXPECT_TRUE(harness().waitFor([&] { return bottle->getPositionX() == 520; }, 1.1))
        << "the pourEnd pose, in 1 s";
    EXPECT_NEAR(bottle->getPositionY(), 540, 1e-3);
    EXPECT_NEAR(bottle->getRotation(), -55, 0.1);
    harness().step(2.1);
    // 520 - 30 + 40 = 530; the rotation also ends 10 degrees further on, from -55 to -65.
    EXPECT_NEAR(bottle->getPositionX(), 530, 1e-3) << "swayed by -30 then +40";
    EXPECT_NEAR(bottle->getRotation(), -65, 1e-3);
}

}  // namespace
