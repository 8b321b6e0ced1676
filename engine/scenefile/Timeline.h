#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scenefile/Frame.h"

namespace kt {

class Node;

// One track of a scene timeline: the key frames of one property of one node, in rising
// frame order. The track knows its node by the file's key and by name.
class Timeline : public Ref {
public:
    static Timeline* create(FrameProperty property, int targetKey, const std::string& nodeName);
    bool init(FrameProperty property, int targetKey, const std::string& nodeName);
    Timeline* clone() const;

    FrameProperty getProperty() const { return _property; }
    int getTargetKey() const { return _targetKey; }
    const std::string& getNodeName() const { return _nodeName; }

    // Adds a key frame of this track's property, keeping frame order (a frame at an index
    // already present replaces it).
    void addFrame(Frame* frame);
    const std::vector<RefPtr<Frame>>& getFrames() const { return _frames; }
    Frame* getFrameAt(int frameIndex) const;

    // Points every key frame at `node` (null detaches them all).
    void bindNode(Node* node);
    Node* getNode() const { return _node; }

    // Sets the property to its value at `frame` (fractional frames tween).
    void apply(float frame) const;

private:
    FrameProperty _property = FrameProperty::Position;
    int _targetKey = -1;
    std::string _nodeName;
    Node* _node = nullptr;
    std::vector<RefPtr<Frame>> _frames;
};

}  // namespace kt
