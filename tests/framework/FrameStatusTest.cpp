/*
 * Reads a node's pose from a scene file's timeline and puts the node into it, either over time or
 * at once. The fixture writes one scene with two nodes and an animation, and hands the layer's
 * timeline to each `FrameStatus`. An animation name leads to its start frame, and the keys at that
 * frame make up the pose.
 */
#include "engine/actions/Actions.h"
#include "engine/scenefile/Frame.h"
#include "framework/FrameStatus.h"
#include "framework/StudioLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

// "cup" has a pose at frame 10 (the start of "pose"): a position, a rotation written as
// equal skews, and a scale; "lid" has a real skew there.
const char* const kPoses = R"(
  {"type": "Node", "name": "cup", "position": [100, 100], "timeline": {
     "position": [{"frame": 0, "value": [100, 100]}, {"frame": 10, "value": [300, 420]}],
     "skew": [{"frame": 10, "value": [30, 30.5]}],
     "scale": [{"frame": 10, "value": [1.5, 0.5]}]}},
  {"type": "Node", "name": "lid", "timeline": {"skew": [{"frame": 10, "value": [10, 40]}]}})";
const char* const kAnimations = R"([{"name": "pose", "start": 10, "end": 20}])";

class FrameStatusTest : public ShellFixture {
protected:
    StudioLayer* layer() {
        StudioLayer* studio = StudioLayer::create(files.write("poses.csb", kPoses, kAnimations));
        scene->addChild(studio);
        return studio;
    }
    // Without `setSearchAction` there is no timeline to search, and each lookup comes back empty
    // or zero.
    FrameStatus* status(StudioLayer* studio, const std::string& node) {
        FrameStatus* found = FrameStatus::create(node);
        found->setSearchAction(studio->getAction());
        return found;
    }
    SceneFiles files;
};

TEST_F(FrameStatusTest, PosesAreReadFromTheAnimationsStartFrame) {
    StudioLayer* studio = layer();
    FrameStatus* cup = status(studio, "cup");
    // One key each for position, skew and scale at frame 10; the position key at frame 0 is not
    // counted.
    EXPECT_EQ(cup->searchFrame("pose").size(), 3u);
    EXPECT_EQ(cup->searchPostion("pose"), kt::Vec2(300, 420));
    EXPECT_TRUE(cup->searchFrame("none").empty());
    // An unknown animation gives the zero point, which can't be told from a pose that really lies
    // there.
    EXPECT_EQ(cup->searchPostion("none"), kt::Vec2(0, 0));
    EXPECT_EQ(FrameStatus::create("cup")->searchPostion("pose"), kt::Vec2(0, 0));  // no timeline

    kt::Node* node = studio->getNodeByName("cup");
    node->runAction(cup->createAction(0.5f, "pose"));
    run(0.6f);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({300, 420}, 1e-3f));
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);  // nearly equal skews turn into a rotation
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);

    kt::Node* lid = studio->getNodeByName("lid");
    // Skews of 10 and 40 are too far apart to count as a rotation, so they stay skews and the
    // rotation stays 0.
    lid->runAction(status(studio, "lid")->createAction(0.2f, "pose"));
    run(0.3f);
    EXPECT_NEAR(lid->getSkewX(), 10, 1e-3);
    EXPECT_NEAR(lid->getSkewY(), 40, 1e-3);
    EXPECT_EQ(lid->getRotation(), 0);
}

TEST_F(FrameStatusTest, ApplyingSetsThePoseAndRemovingStopsTheTimelineDrivingTheNode) {
    StudioLayer* studio = layer();
    kt::Node* node = studio->getNodeByName("cup");
    FrameStatus* cup = status(studio, "cup");
    cup->applayAnimation("pose");
    // No time has passed, so the pose was set directly and not by an action.
    EXPECT_EQ(node->getPosition(), kt::Vec2(300, 420));

    cup->remove();
    // A position that is in neither key, so that any movement by the timeline would show.
    node->setPosition(5, 5);
    studio->playAction("pose");
    run(0.3f);
    EXPECT_EQ(node->getPosition(), kt::Vec2(5, 5));
}

}  // namespace
