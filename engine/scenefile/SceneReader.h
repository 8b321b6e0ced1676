#pragma once

#include <string>
#include <vector>

namespace kt {

class ActionTimeline;
class Node;

// A scene file as built: its node tree and the timeline to run on it, both autoreleased.
struct SceneFile {
    Node* root = nullptr;
    ActionTimeline* timeline = nullptr;
};

// Reads our scene files (docs/scene-format.md). A missing, unreadable or malformed file logs
// one line naming the file and the problem and yields null; a bad node or property inside a
// good file logs one line and is built as far as it can be (a plain node, a node without its
// picture), so a screen always gets something to show.
// The names the reader knows: node types, timeline tracks and eases. The scene checker
// (tools/assets/check_scene.py) and docs/scene-format.md must know the same (a test holds
// them together).
struct SceneFormat {
    std::vector<std::string> nodeTypes;
    std::vector<std::string> tracks;
    std::vector<std::string> eases;
};

class SceneReader {
public:
    static SceneFormat format();
    // The tree and its timeline from one read of the file; both null when the file or its
    // root cannot be read (an unreadable file still logs one line only).
    static SceneFile read(const std::string& path);
    // The node tree of the file, autoreleased; null when the file cannot be read at all.
    static Node* createNodeWithFile(const std::string& path);
    // The file's timeline, autoreleased: run it on the tree createNodeWithFile built. Null
    // when the file cannot be read; a file without animations gives an empty timeline.
    static ActionTimeline* createTimeline(const std::string& path);
};

}  // namespace kt
