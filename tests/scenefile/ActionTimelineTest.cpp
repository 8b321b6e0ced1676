// Playing a scene file's timeline with a stepped clock: key frames, tweens, once and looping,
// the last-frame callback, going to a frame, and the queries the game makes.
#include "SceneFileFixture.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Tween.h"

namespace {

// Plays one scene file with two animations, "in" over frames 0 to 10 and "out" over 20 to 30. The
// numbers expected in the tests come from the key frames written in SetUp, so a change there
// shifts them.
class ActionTimelineTest : public SceneFileFixture {
protected:
    void SetUp() override {
        SceneFileFixture::SetUp();
        // An ease belongs to the key frame that starts a stretch: "backIn" at frame 20 shapes the
        // way from 20 to 30. Position has the same value at 10 and 20, so the end of "in" and the
        // start of "out" look alike.
        write("t.csb", sceneWith(R"(
          {"type": "Node", "name": "box",
           "timeline": {
             "position": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [100, 50]},
                          {"frame": 20, "value": [100, 50], "ease": "backIn"}, {"frame": 30, "value": [0, 0]}],
             "scale": [{"frame": 0, "value": 0.5, "ease": "constant"}, {"frame": 10, "value": [1, 2]}],
             "rotation": [{"frame": 0, "value": 0}, {"frame": 10, "value": 90}],
             "skew": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [10, 20]}],
             "visible": [{"frame": 0, "value": false}, {"frame": 5, "value": true}],
             "opacity": [{"frame": 0, "value": 0}, {"frame": 10, "value": 200}]
           }},
          {"type": "Node", "name": "still"})",
                                 R"([{"name": "in", "start": 0, "end": 10},
                                     {"name": "out", "start": 20, "end": 30}])"));
        root = kt::SceneReader::createNodeWithFile("t.csb");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        box = root->getChildByName("box");
        timeline = kt::SceneReader::createTimeline("t.csb");
        ASSERT_NE(timeline, nullptr);
        root->runAction(timeline);
    }

    // Plain pointers that own nothing: the scene holds root, root holds box, and the action
    // running on root keeps the timeline. A test that removes root must retain the timeline first.
    kt::Node* root = nullptr;
    kt::Node* box = nullptr;
    kt::ActionTimeline* timeline = nullptr;
};

TEST_F(ActionTimelineTest, PlaysKeyFramesAtTheFrameRate) {
    timeline->play("in", false);
    // No step has run yet, so the values of frame 0 must be in place as soon as play returns.
    EXPECT_EQ(box->getPosition(), (kt::Vec2{0, 0}));
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getScaleX(), 0.5f);
    steps(5);  // frame 5: halfway on the linear tracks
    EXPECT_NEAR(box->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(box->getPositionY(), 25, 1e-3);
    EXPECT_NEAR(box->getRotation(), 45, 1e-3);
    EXPECT_NEAR(box->getSkewY(), 10, 1e-3);
    EXPECT_EQ(box->getOpacity(), 100);
    // The key frame at 5 counts from frame 5 itself, not from the step after it.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->getScaleX(), 0.5f);  // constant: holds until its next key frame
    steps(5);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{100, 50}));
    EXPECT_EQ(box->getScaleX(), 1);
    EXPECT_EQ(box->getScaleY(), 2);
    EXPECT_FALSE(timeline->isPlaying());
    steps(10);  // played once: it stays on its last frame
    EXPECT_EQ(box->getPosition(), (kt::Vec2{100, 50}));
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
}

TEST_F(ActionTimelineTest, EasesShapeTheWayToTheNextKeyFrame) {
    timeline->play("out", false);
    steps(2);  // back-in pulls back first: beyond the start value
    // Two steps reach frame 22, 0.2 of the way. Back-in gives 0.04 * (2.70158 * 0.2 - 1.70158),
    // about -0.046, so x is about 104.6 on its way from 100 to 0.
    EXPECT_GT(box->getPositionX(), 100);
    EXPECT_NEAR(kt::tweenValue(kt::Tween::BackOut, 0.5f), 1.0877f, 1e-3);
    EXPECT_GT(kt::tweenValue(kt::Tween::ElasticOut, 0.2f), 1.0f);
    EXPECT_NEAR(kt::tweenValue(kt::Tween::BounceOut, 1.0f), 1.0f, 1e-6);
    // A constant ease stays at 0 right up to the end; the new value comes with the next key frame.
    EXPECT_EQ(kt::tweenValue(kt::Tween::Constant, 0.99f), 0.0f);
    kt::Tween parsed;
    EXPECT_TRUE(kt::tweenFromName("elasticInOut", parsed));
    EXPECT_EQ(parsed, kt::Tween::ElasticInOut);
    EXPECT_FALSE(kt::tweenFromName("wobbly", parsed));
}

TEST_F(ActionTimelineTest, TheLastFrameCallbackRunsOncePerEndAndMayStartAnotherAnimation) {
    int inEnded = 0, outEnded = 0;
    timeline->setLastFrameCallFunc([&] {
        ++inEnded;
        // What the dialog does: replace the callback, then play the next animation.
        timeline->setLastFrameCallFunc([&] {
            ++outEnded;
            timeline->clearLastFrameCallFunc();
        });
        // This lambda has just replaced itself as the callback, yet still reads its captures to
        // reach the timeline. The timeline must therefore keep the running callback alive until it
        // returns.
        timeline->play("out", false);
    });
    timeline->play("in", false);
    // Stops at frame 9, one short of the end, to show that the callback does not come early.
    steps(9);
    EXPECT_EQ(inEnded, 0);
    steps(1);
    EXPECT_EQ(inEnded, 1);
    EXPECT_TRUE(timeline->isPlaying());
    // The play call inside the callback has taken effect within the same step: the timeline now
    // starts at frame 20.
    EXPECT_EQ(timeline->getStartFrame(), 20);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{100, 50}));
    steps(10);
    EXPECT_EQ(outEnded, 1);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{0, 0}));
    // Far more steps than either animation is long, so a second call of either callback would show
    // in the counts.
    steps(30);
    EXPECT_EQ(inEnded, 1);
    EXPECT_EQ(outEnded, 1);
    EXPECT_FALSE(timeline->hasLastFrameCallFunc());
}

TEST_F(ActionTimelineTest, LoopingWrapsAndCallsBackEveryTurn) {
    int turns = 0;
    timeline->setLastFrameCallFunc([&] { ++turns; });
    timeline->play("in", true);
    steps(25);  // 2.5 turns of 10 frames
    // The ends fall on steps 10 and 20, and five frames remain. Wrapping costs no step of its own,
    // or the frame below would not be 5. The callback stays set from one turn to the next.
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_NEAR(timeline->getCurrentFrame(), 5, 1e-3);
    EXPECT_NEAR(box->getPositionX(), 50, 1e-2);
}

TEST_F(ActionTimelineTest, GoingToAFrameAppliesItAndPauses) {
    // Frames are counted over the whole timeline here, so no animation has to be chosen first.
    timeline->gotoFrameAndPause(10);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{100, 50}));
    EXPECT_EQ(box->getOpacity(), 200);
    steps(5);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{100, 50}));
    timeline->gotoFrameAndPause(28);  // back-in from 100 to 0, 0.8 of the way
    // Back-in is t * t * (2.70158 * t - 1.70158). With t = (28 - 20) / 10 = 0.8 this is about
    // 0.294, which puts x near 70.6.
    EXPECT_NEAR(box->getPositionX(), 100 - 100 * 0.64f * (2.70158f * 0.8f - 1.70158f), 1e-2);
    // An unknown animation logs and leaves everything as it is.
    logLines.clear();
    timeline->play("wiggle", false);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(ActionTimelineTest, QueriesFindAnimationsAndKeyFramesByName) {
    const kt::AnimationInfo* in = timeline->getAnimationInfo("in");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->startIndex, 0);
    EXPECT_EQ(in->endIndex, 10);
    EXPECT_EQ(timeline->getAnimationInfo("missing"), nullptr);
    // The length of the whole timeline up to its last key frame, not that of one animation.
    EXPECT_EQ(timeline->getDuration(), 30);

    auto atStart = timeline->getFrames("box", 0);
    EXPECT_EQ(atStart.size(), 6u);  // one per track
    auto atTen = timeline->getFrames("box", 10);
    ASSERT_EQ(atTen.size(), 5u);  // visible has no key frame at 10
    for (kt::Frame* frame : atTen) EXPECT_EQ(frame->getNode(), box);
    EXPECT_TRUE(timeline->getFrames("still", 0).empty());
    // Tracks are in mid-tween at frame 3, but the query returns key frames set at exactly that
    // frame, and there are none.
    EXPECT_TRUE(timeline->getFrames("box", 3).empty());
}

TEST_F(ActionTimelineTest, ADetachedKeyFrameNoLongerDrivesItsNode) {
    for (kt::Timeline* track : timeline->getTimelinesForNode("box"))
        if (track->getProperty() == kt::FrameProperty::Position)
            for (const auto& frame : track->getFrames()) frame->setNode(nullptr);
    // No point on the track's way from (0, 0) to (100, 50) equals (7, 8), so a write by the
    // position track would show.
    box->setPosition(7, 8);
    timeline->play("in", false);
    steps(10);
    EXPECT_EQ(box->getPosition(), (kt::Vec2{7, 8}));
    EXPECT_EQ(box->getRotation(), 90);  // other tracks still drive it
    // Applying a detached frame by hand does nothing either.
    timeline->getFrames("box", 10)[0]->apply();
    EXPECT_EQ(box->getPosition(), (kt::Vec2{7, 8}));
}

TEST_F(ActionTimelineTest, TheTimelineLetsGoOfItsNodesWithItsRoot) {
    timeline->retain();  // as the scene-file layer keeps it
    timeline->play("in", true);
    // Takes box and the timeline's hold on root away together. Without the retain above, the
    // timeline itself could go here too; root and box must not be used from here on.
    root->removeFromParent();  // cleans up: the timeline is taken off the root
    steps(3);
    EXPECT_FALSE(timeline->isPlaying());
    // The tracks hold plain node pointers, which would dangle once the nodes are gone, so they
    // have to be cleared.
    for (const auto& track : timeline->getTimelines()) EXPECT_EQ(track->getNode(), nullptr);
    timeline->release();
}

}  // namespace
