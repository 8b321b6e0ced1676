#pragma once

#include <string>
#include <vector>

// What a screen's code relies on in its scene file: one row of the table in
// SceneContractsTest.cpp. Screens add their row when they add their scene.
enum class NodeKind {
    Any,   // any node
    Node,  // a plain node
    Sprite,
    Widget,  // any widget
    Button,
    CheckBox,
    ImageView,
    Text,
    Panel,
    ScrollView,
    ListView,
    Sound,     // a node with an "Audio" child carrying the audio component
    Particle,  // a particle system
};

struct NodeExpectation {
    std::string name;
    NodeKind kind = NodeKind::Any;
};

// The node has key frames at the start frame of the animation (what poses are read from).
struct KeyFrameExpectation {
    std::string animation;
    std::string node;
};

struct SceneContract {
    std::string file;  // as the game opens it, e.g. "popLayer/pop_ok.csb"
    std::vector<NodeExpectation> nodes;
    std::vector<std::string> animations;
    std::vector<KeyFrameExpectation> keyFrames;
};

// The problems of one scene file against its contract, one line each (empty: all good).
std::vector<std::string> checkSceneContract(const SceneContract& contract);

// Every picture, sprite sheet, sound, particle file and font the file names that cannot be
// found through the search paths, and any line the reader logged while building it.
std::vector<std::string> checkSceneReferences(const std::string& file);

const char* toString(NodeKind kind);
