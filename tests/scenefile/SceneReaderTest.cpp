// Reading scene files into node trees: properties, children, sounds, and what happens to
// files and nodes that are broken.
#include <cstring>

#include "SceneFileFixture.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/SceneReader.h"

using kt::SceneReader;

namespace {

// Writes scene files into the test folder and checks the node tree, timeline and log lines that
// reading them gives. A file that is unusable as a whole yields null and one line, while a bad
// node or value inside a good file costs one line and the rest is still built. Tests that need
// time to pass or a node to leave the screen first add the tree to the running scene. logLines
// keeps growing until it is cleared, so a test that reads several files clears it in between.
class SceneReaderTest : public SceneFileFixture {};

TEST_F(SceneReaderTest, BuildsTheTreeWithEveryCommonProperty) {
    // The three children of card are written out of z order, and the name "first" is used twice,
    // once inside card and once beside it, for the order and search checks at the end.
    write("a.csb", sceneWith(R"(
      {"type": "Node", "name": "card", "tag": 7, "position": [100, 200], "anchor": [0.5, 0.25],
       "size": [50, 40], "scale": [2, 3], "rotation": 30, "skew": [5, 6], "visible": false,
       "opacity": 128, "color": "#ff8000", "cascadeOpacity": true, "cascadeColor": true,
       "ignoreAnchor": true,
       "children": [
         {"type": "Node", "name": "late", "z": 5},
         {"type": "Node", "name": "under", "z": -1},
         {"type": "Node", "name": "first"}
       ]},
      {"type": "Node", "name": "first", "comment": "a second node of that name"})"));

    kt::Node* root = SceneReader::createNodeWithFile("a.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize().width, 640);
    kt::Node* card = root->getChildByName("card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getTag(), 7);
    EXPECT_EQ(card->getPosition(), (kt::Vec2{100, 200}));
    EXPECT_EQ(card->getAnchorPoint(), (kt::Vec2{0.5f, 0.25f}));
    EXPECT_EQ(card->getContentSize().height, 40);
    EXPECT_EQ(card->getScaleX(), 2);
    EXPECT_EQ(card->getScaleY(), 3);
    EXPECT_EQ(card->getRotation(), 30);
    EXPECT_EQ(card->getSkewX(), 5);
    EXPECT_EQ(card->getSkewY(), 6);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->getOpacity(), 128);
    // #ff8000 is read as pairs of hex digits: ff is 255, 80 is 128, 00 is 0.
    EXPECT_EQ(card->getColor(), (kt::Color3B{255, 128, 0}));
    EXPECT_TRUE(card->isCascadeOpacityEnabled());
    EXPECT_TRUE(card->isCascadeColorEnabled());
    EXPECT_TRUE(card->isIgnoreAnchorPointForPosition());
    // Children sorted by z, ties in file order; a depth-first search meets card's "first".
    ASSERT_EQ(card->getChildrenCount(), 3u);
    // Written as late (5), under (-1) and first (no z, so 0), they must come out as -1, 0, 5.
    EXPECT_EQ(card->getChildren()[0]->getName(), "under");
    EXPECT_EQ(card->getChildren()[1]->getName(), "first");
    EXPECT_EQ(card->getChildren()[2]->getName(), "late");
    EXPECT_EQ(root->findChildByName("first")->getParent(), card);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(SceneReaderTest, AnAudioNodeCarriesItsSound) {
    write("a.csb", sceneWith(R"(
      {"type": "Node", "name": "showAudio", "children": [
        {"type": "Audio", "file": "sound/pop.mp3", "loop": true, "volume": 0.5}]})"));
    kt::Node* root = SceneReader::createNodeWithFile("a.csb");
    ASSERT_NE(root, nullptr);
    // The Audio node has no name in the file, yet is found as "Audio", as is the component it
    // carries. Code that looks sounds up by name relies on both.
    kt::Node* audioNode = root->findChildByName("showAudio")->getChildByName("Audio");
    ASSERT_NE(audioNode, nullptr);
    auto* sound = dynamic_cast<kt::AudioComponent*>(audioNode->getComponent("Audio"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getFile(), "sound/pop.mp3");
    EXPECT_TRUE(sound->isLoop());
    EXPECT_FLOAT_EQ(sound->getVolume(), 0.5f);

    // The sound is played before the tree is in the scene, so playing must not depend on the node
    // being on screen.
    const kt::AudioId id = sound->playEffect();
    EXPECT_NE(id, 0u);
    ASSERT_FALSE(audio->getRequests().empty());
    // The silent backend records requests in order, so the last one belongs to the call above. It
    // must carry the file's loop and volume, the volume arriving as gain.
    const kt::AudioRequest& played = audio->getRequests().back();
    EXPECT_EQ(played.kind, kt::AudioRequestKind::PlayEffect);
    EXPECT_EQ(played.path, "sound/pop.mp3");
    EXPECT_TRUE(played.loop);
    EXPECT_FLOAT_EQ(played.gain, 0.5f);
    // A looping sound stops when its node leaves the screen.
    scene->addChild(root);
    // The tree was added just before so that this removal counts as leaving the screen. The stop
    // request must carry the id that playEffect returned, or another sound could be stopped.
    audioNode->removeFromParent();
    EXPECT_EQ(audio->getRequests().back().kind, kt::AudioRequestKind::StopEffect);
    EXPECT_EQ(audio->getRequests().back().id, id);
}

// One row of the broken-file table: what is put in broken.csb and the words its log line has to
// contain.
struct BrokenFile {
    const char* title;
    const char* content;  // null: the file does not exist
    const char* problem;  // part of the one log line
};

// Nodes nested that many deep under the root, each with a timeline track.
std::string nestedNodes(int depth) {
    // Each level opens an object and its child list, and the second loop closes both, innermost
    // first. nestedNodes(1) is one node with "deepest" as its child, so a depth of n gives n + 1
    // nodes inside one another.
    std::string nodes;
    for (int i = 0; i < depth; ++i)
        nodes += R"({"type": "Node", "timeline": {"opacity": [{"frame": 0, "value": 9}]},)"
                 R"( "children": [)";
    nodes += R"({"type": "Node", "name": "deepest"})";
    for (int i = 0; i < depth; ++i) nodes += "]}";
    return nodes;
}

TEST_F(SceneReaderTest, AFileThatCannotBeReadLogsOneLineAndGivesNothing) {
    // A damaged or hostile file nested far deeper than any scene would overflow the stack.
    static const std::string tooDeep = sceneWith(nestedNodes(10000));
    // The rows keep bare pointers, so tooDeep has to be a string that outlives the table; c_str()
    // of a temporary would dangle.
    const BrokenFile cases[] = {
        {"nested 10,000 deep", tooDeep.c_str(), "nested more than 200 deep"},
        {"missing", nullptr, "not found"},
        {"cut short", R"({"format": "kt-scene", "version": 1, "root": {"type": "No)",
         "not valid JSON"},
        {"binary junk", "\x89PNG\r\n\x1a\n\x00\x01", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"another format", R"({"nodeTree": {}})", "not a kt-scene file"},
        {"a list", R"([1, 2])", "not a kt-scene file"},
        {"newer version", R"({"format": "kt-scene", "version": 2, "root": {"type": "Node"}})",
         "unsupported version"},
        {"no root", R"({"format": "kt-scene", "version": 1})", "has no root node"},
        {"root not an object", R"({"format": "kt-scene", "version": 1, "root": [1]})",
         "has no root node"},
    };
    for (const BrokenFile& broken : cases) {
        SCOPED_TRACE(broken.title);
        logLines.clear();
        // The case before leaves its file behind, and the missing case would then read that one.
        std::filesystem::remove(folder / "broken.csb");
        // Null and "" are different cases: null writes nothing and must give "not found", while ""
        // writes an empty file that is found but is not JSON. The length is taken up to the first
        // NUL, so the binary junk comes to 8 bytes on disk.
        if (broken.content)
            write("broken.csb", std::string(broken.content, std::strlen(broken.content)));
        EXPECT_EQ(SceneReader::createNodeWithFile("broken.csb"), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("\"broken.csb\""), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(broken.problem), std::string::npos) << logLines[0];
        logLines.clear();
        // Each way into the reader is tried on the same file and must report the problem itself,
        // so the log is cleared before each.
        EXPECT_EQ(SceneReader::createTimeline("broken.csb"), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        logLines.clear();
        const kt::SceneFile both = SceneReader::read("broken.csb");
        EXPECT_EQ(both.root, nullptr);
        EXPECT_EQ(both.timeline, nullptr);
        // read() fails to give both a tree and a timeline here, but there is one cause and so one
        // line, not two.
        EXPECT_EQ(logLines.size(), 1u);
    }
}

TEST_F(SceneReaderTest, NodesNestedAsDeepAsAllowedAreBuilt) {
    // The root and its child list hold the nested nodes: 200 levels in all.
    write("deep.csb", sceneWith(nestedNodes(198)));
    const kt::SceneFile file = SceneReader::read("deep.csb");
    // The root, 198 nested nodes and "deepest" make 200 nodes inside one another, the most that is
    // accepted.
    ASSERT_NE(file.root, nullptr);
    EXPECT_NE(file.root->findChildByName("deepest"), nullptr);
    ASSERT_NE(file.timeline, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // One more level makes 201, and the whole file is refused: the root is null, not a tree cut
    // off at the limit.
    write("deep.csb", sceneWith(nestedNodes(199)));
    EXPECT_EQ(SceneReader::read("deep.csb").root, nullptr);
    ASSERT_EQ(logLines.size(), 1u);
}

// One read gives the tree and the timeline that runs on it; what is wrong in either part is
// said once.
TEST_F(SceneReaderTest, OneReadGivesTheTreeAndItsTimeline) {
    write("both.csb", sceneWith(R"(
      {"type": "Node", "name": "box",
       "timeline": {"position": [{"frame": 0, "value": [0, 0]},
                                 {"frame": 10, "value": [100, 0], "ease": "wobbly"}]}},
      {"type": "NoSuchType", "name": "odd"})",
                                R"([{"name": "in", "start": 0, "end": 10}])"));
    const kt::SceneFile file = SceneReader::read("both.csb");
    ASSERT_NE(file.root, nullptr);
    ASSERT_NE(file.timeline, nullptr);
    // One line is for the unknown node type and one for the unknown ease. The tree's line comes
    // first although the ease stands earlier in the file.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("NoSuchType"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[1].find("wobbly"), std::string::npos) << logLines[1];

    scene->addChild(file.root);
    // The timeline has to run on the root it was read with, since it finds the nodes to move by
    // name below it.
    file.root->runAction(file.timeline);
    file.timeline->play("in", false);
    // The file runs at 60 frames a second and a step is 1/60 s, so ten steps reach frame 10, where
    // box stands at x = 100. The key with the unknown ease is therefore kept. The 0.5 allows for
    // rounding in the summed step times.
    for (int i = 0; i < 10; ++i) director->step(kDt);
    EXPECT_NEAR(file.root->getChildByName("box")->getPositionX(), 100, 0.5);
}

TEST_F(SceneReaderTest, ABadNodeOrValueIsBuiltAsFarAsItCanWithOneLineEach) {
    write("a.csb", sceneWith(R"(
      {"type": "Gizmo", "name": "strange", "position": [10, 20]},
      {"name": "typeless"},
      "not a node",
      {"type": "Node", "name": "odd", "position": [1, "two"], "scale": 2, "opacity": 999,
       "color": "red", "children": "none"},
      {"type": "Node", "name": "fine"})"));
    kt::Node* root = SceneReader::createNodeWithFile("a.csb");
    ASSERT_NE(root, nullptr);
    kt::Node* strange = root->getChildByName("strange");
    ASSERT_NE(strange, nullptr);
    EXPECT_EQ(strange->getPosition(), (kt::Vec2{10, 20}));
    EXPECT_NE(root->getChildByName("typeless"), nullptr);
    kt::Node* odd = root->getChildByName("odd");
    ASSERT_NE(odd, nullptr);
    // One bad element spoils the pair: the valid 1 is not used for x, and the node stays at (0,
    // 0).
    EXPECT_EQ(odd->getPosition(), (kt::Vec2{0, 0}));
    // A single number scales both axes, so "scale": 2 is valid and adds no log line.
    EXPECT_EQ(odd->getScaleX(), 2);
    EXPECT_EQ(odd->getOpacity(), 255);
    EXPECT_NE(root->getChildByName("fine"), nullptr);
    // Of the five entries only the bare string gives no node; the unknown type and the missing
    // type still do.
    EXPECT_EQ(root->getChildrenCount(), 4u);

    // Lines are expected in file order, and within "odd" in the order its keys are written.
    const char* expected[] = {"unknown node type \"Gizmo\"",
                              "without \"type\"",
                              "must be an object",
                              "\"position\"",
                              "\"opacity\"",
                              "\"color\"",
                              "\"children\""};
    // This must be fatal: the loop uses the index of a log line on expected, and more lines than
    // entries would read past its end.
    ASSERT_EQ(logLines.size(), std::size(expected));
    for (size_t i = 0; i < logLines.size(); ++i) {
        EXPECT_NE(logLines[i].find("scene file \"a.csb\""), std::string::npos) << logLines[i];
        EXPECT_NE(logLines[i].find(expected[i]), std::string::npos) << logLines[i];
    }
}

}  // namespace
