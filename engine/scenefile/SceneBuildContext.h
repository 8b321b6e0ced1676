#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kt {

class Node;

// What the reader carries while it builds one file (internal to kt_scenefile).
struct SceneBuildContext {
    std::string path;     // the file, for log lines
    int nextNodeKey = 0;  // depth-first index of the next node; ties nodes to their tracks

    void warn(const std::string& where, const std::string& problem) const;
};

class SceneProperties;

// What the type-specific part of building a node tells the common part.
struct BuiltNode {
    BuiltNode() = default;
    BuiltNode(Node* built, Node* parentForChildren = nullptr, bool sizeApplies = true)
        : node(built), childParent(parentForChildren), takesSize(sizeApplies) {}

    Node* node = nullptr;          // autoreleased; null only if even a plain node failed
    Node* childParent = nullptr;   // where the file's children go (a scroll view's container)
    bool takesSize = true;         // whether the common "size" key applies to this type
    std::function<void()> finish;  // after the common keys and the children (lists lay out)
};

// Builds a node by its "type" with the keys of that type (SceneNodeFactory.cpp). An unknown
// type logs one line and gives a plain node.
BuiltNode buildNodeOfType(const SceneProperties& properties);
// Every node type a scene file may use.
std::vector<std::string_view> sceneNodeTypeNames();

// Loads the file's "spriteSheets" into the sprite-frame cache (SceneNodeFactory.cpp).
void loadSceneSpriteSheets(const SceneProperties& scene);

}  // namespace kt
