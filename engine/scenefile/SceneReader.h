#pragma once

#include <string>

namespace kt {

class ActionTimeline;
class Node;

// Reads our scene files (docs/scene-format.md). A missing, unreadable or malformed file logs
// one line naming the file and the problem and yields null; a bad node or property inside a
// good file logs one line and is built as far as it can be (a plain node, a node without its
// picture), so a screen always gets something to show.
class SceneReader {
public:
    // The node tree of the file, autoreleased; null when the file cannot be read at all.
    static Node* createNodeWithFile(const std::string& path);
    // The file's timeline, autoreleased: run it on the tree createNodeWithFile built. Null
    // when the file cannot be read; a file without animations gives an empty timeline.
    static ActionTimeline* createTimeline(const std::string& path);
};

}  // namespace kt
