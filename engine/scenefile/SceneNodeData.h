#pragma once

#include <optional>
#include <string>

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"

namespace kt {

class Node;

// Edge-relative placement of a node in its parent (all optional; see docs/scene-format.md).
struct SceneLayoutRule {
    std::optional<float> left, right, bottom, top;
    std::optional<float> percentX, percentY;
    std::optional<float> percentWidth, percentHeight;

    bool empty() const {
        return !left && !right && !bottom && !top && !percentX && !percentY && !percentWidth &&
               !percentHeight;
    }
};

// What the scene reader remembers about a node it built: where the file put it, its layout
// rule, how far the layout moved it, and which timeline tracks drive it. Attached under
// SceneNodeData::componentName to nodes with a layout or key frames.
class SceneNodeData : public Component {
public:
    static constexpr const char* componentName = "__sceneNode";

    static SceneNodeData* create();
    bool init() override;

    // The node's data, or null for a node the reader gave none.
    static SceneNodeData* of(const Node* node);
    static SceneNodeData* getOrAdd(Node* node);
    // How far the layout pass moved the node from its design position ((0, 0) if not).
    static Vec2 layoutShiftOf(const Node* node);

    const SceneLayoutRule& getLayout() const { return _layout; }
    void setLayout(const SceneLayoutRule& rule) { _layout = rule; }
    Vec2 getDesignPosition() const { return _designPosition; }
    void setDesignPosition(const Vec2& position) { _designPosition = position; }
    Vec2 getLayoutShift() const { return _layoutShift; }
    void setLayoutShift(const Vec2& shift) { _layoutShift = shift; }
    // The key that ties the node to its tracks in the file's timeline; -1 for none.
    int getTimelineKey() const { return _timelineKey; }
    void setTimelineKey(int key) { _timelineKey = key; }

private:
    SceneLayoutRule _layout;
    Vec2 _designPosition;
    Vec2 _layoutShift;
    int _timelineKey = -1;
};

}  // namespace kt
