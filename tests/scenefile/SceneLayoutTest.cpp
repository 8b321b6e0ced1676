// The layout pass against real visible sizes: a screen made for 640 x 960 keeps its corner
// buttons in the corners and its centred things centred on other frames.
#include "SceneFileFixture.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneLayout.h"
#include "engine/scenefile/SceneReader.h"

namespace {

// Builds a tree from one layout file, gives its root another size in place of the visible area and
// runs the layout pass, then compares positions and sizes with values worked out by hand. The root
// must be resized before the pass, because its children are placed against its content size. One
// test repeats this over several frames without using the running scene; the other puts the
// laid-out tree in the scene and runs the file's timeline on it, so layout and animation must
// agree on where a node stands.
class SceneLayoutTest : public SceneFileFixture {
protected:
    kt::Node* load(float width, float height) {
        write("layout.csb", sceneWith(R"(
          {"type": "Node", "name": "home", "size": [100, 80], "anchor": [0.5, 0.5],
           "position": [60, 910], "layout": {"left": 10, "top": 10}},
          {"type": "Node", "name": "next", "size": [100, 80], "anchor": [0.5, 0.5],
           "scale": 0.5, "position": [600, 40], "layout": {"right": 15, "bottom": 20}},
          {"type": "Node", "name": "centre", "size": [200, 100], "anchor": [0.5, 0.5],
           "position": [320, 480], "layout": {"percentX": 0.5, "percentY": 0.5},
           "timeline": {"position": [{"frame": 0, "value": [320, 380]}, {"frame": 10, "value": [320, 480]}]}},
          {"type": "Node", "name": "bar", "size": [640, 90], "position": [0, 0],
           "layout": {"left": 0, "right": 0, "bottom": 0},
           "children": [{"type": "Node", "name": "barEnd", "size": [40, 40], "anchor": [1, 0],
                         "position": [640, 0], "layout": {"right": 0}}]},
          {"type": "Node", "name": "half", "size": [10, 10], "layout": {"percentWidth": 0.5, "percentHeight": 0.25}},
          {"type": "Node", "name": "free", "size": [10, 10], "position": [33, 44]})",
                                      R"([{"name": "rise", "start": 0, "end": 10}])"));
        kt::Node* root = kt::SceneReader::createNodeWithFile("layout.csb");
        EXPECT_NE(root, nullptr);
        // The file's own root is 640 x 960, so a pass run before this line would put everything at
        // its designed place.
        root->setContentSize({width, height});
        kt::applySceneLayout(root);
        return root;
    }
};

struct FrameCase {
    float width, height;
};

TEST_F(SceneLayoutTest, EdgesPercentagesAndStretchFollowTheVisibleArea) {
    // 640 x 960 is the designed size, where home, next and centre must come out at the positions
    // written in the file. The others are taller, wider and both.
    const FrameCase frames[] = {{640, 960}, {640, 1136}, {960, 960}, {768, 1024}};
    for (const FrameCase& frame : frames) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
        kt::Node* root = load(frame.width, frame.height);
        const float w = frame.width, h = frame.height;
        // 10 from the left and top edges, whatever the frame.
        EXPECT_EQ(root->getChildByName("home")->getPosition(), (kt::Vec2{10 + 50, h - 10 - 40}));
        // Scaled by 0.5: its box is 50 x 40.
        EXPECT_EQ(root->getChildByName("next")->getPosition(), (kt::Vec2{w - 15 - 25, 20 + 20}));
        EXPECT_EQ(root->getChildByName("centre")->getPosition(), (kt::Vec2{w / 2, h / 2}));
        kt::Node* bar = root->getChildByName("bar");
        // left and right are both given, so the bar is stretched between the edges: 960 wide in a
        // 960 x 960 frame. Vertically it has bottom alone, so its height stays 90.
        EXPECT_EQ(bar->getContentSize().width, w);
        EXPECT_EQ(bar->getContentSize().height, 90);
        // The child is laid out in its parent's new width.
        EXPECT_EQ(bar->getChildByName("barEnd")->getPositionX(), w);
        EXPECT_EQ(root->getChildByName("half")->getContentSize().width, w * 0.5f);
        EXPECT_EQ(root->getChildByName("half")->getContentSize().height, h * 0.25f);
        EXPECT_EQ(root->getChildByName("free")->getPosition(), (kt::Vec2{33, 44}));
        // Running the pass again changes nothing.
        kt::applySceneLayout(root);
        // Margins must be measured from the edges anew, not added to where the node already is: a
        // left margin added a second time would put home at 70, not 60.
        EXPECT_EQ(root->getChildByName("home")->getPosition(), (kt::Vec2{60, h - 50}));
    }
}

TEST_F(SceneLayoutTest, PositionKeyFramesMoveWithTheirLaidOutNode) {
    kt::Node* root = load(640, 1136);
    scene->addChild(root);
    kt::ActionTimeline* timeline = kt::SceneReader::createTimeline("layout.csb");
    ASSERT_NE(timeline, nullptr);
    root->runAction(timeline);
    // The frame has to be applied at once, since no director step runs before the position is
    // read.
    timeline->gotoFrameAndPause(0);
    // Laid out 88 points higher than designed (568 instead of 480): so is its key frame.
    EXPECT_EQ(root->getChildByName("centre")->getPosition(), (kt::Vec2{320, 380 + 88}));
    // centre has one key at frame 10, so one frame is expected. Its value of 480 in the file is
    // moved by the same 88 points, to 568.
    auto frames = timeline->getFrames("centre", 10);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->getPosition(), (kt::Vec2{320, 568}));
}

}  // namespace
