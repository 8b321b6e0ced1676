/*
 * Keeps one property's key frames sorted by index, no index twice, and turns a possibly fractional
 * frame number into a value for the bound node. Frames enter through addFrame, which clone uses
 * too; apply then finds the keys around the asked frame and lets the earlier one tween towards the
 * later. The node is a plain pointer handed on to each frame.
 */
#include "engine/scenefile/Timeline.h"

#include <algorithm>

namespace kt {

Timeline* Timeline::create(FrameProperty property, int targetKey, const std::string& nodeName) {
    return make<Timeline>(property, targetKey, nodeName);
}

bool Timeline::init(FrameProperty property, int targetKey, const std::string& nodeName) {
    _property = property;
    _targetKey = targetKey;
    _nodeName = nodeName;
    return true;
}

// The copy has the same key and name but no node, so its frames stay unbound until bindNode.
Timeline* Timeline::clone() const {
    Timeline* copy = create(_property, _targetKey, _nodeName);
    if (!copy) return nullptr;
    for (const auto& frame : _frames) copy->addFrame(frame->clone());
    return copy;
}

void Timeline::addFrame(Frame* frame) {
    if (!frame || frame->getProperty() != _property) return;
    frame->setNode(_node);
    // With keys 0, 10 and 20, adding 15 inserts before 20 and adding 10 replaces the old 10.
    auto at = std::lower_bound(
        _frames.begin(), _frames.end(), frame->getFrameIndex(),
        [](const RefPtr<Frame>& f, int index) { return f->getFrameIndex() < index; });
    if (at != _frames.end() && (*at)->getFrameIndex() == frame->getFrameIndex())
        *at = frame;
    else
        _frames.insert(at, RefPtr<Frame>(frame));
}

Frame* Timeline::getFrameAt(int frameIndex) const {
    for (const auto& frame : _frames)
        if (frame->getFrameIndex() == frameIndex) return frame.get();
    return nullptr;
}

void Timeline::bindNode(Node* node) {
    _node = node;
    for (const auto& frame : _frames) frame->setNode(node);
}

void Timeline::apply(float frame) const {
    if (_frames.empty()) return;
    // The last key frame at or before `frame`; before the first one, the first value holds.
    auto next = std::upper_bound(
        _frames.begin(), _frames.end(), frame,
        [](float f, const RefPtr<Frame>& key) { return f < float(key->getFrameIndex()); });
    if (next == _frames.begin()) {
        _frames.front()->apply();
        return;
    }
    const Frame& current = **(next - 1);
    if (next == _frames.end()) {
        current.apply();
        return;
    }
    // Not zero, as addFrame keeps indexes distinct: between keys 10 and 20, frame 12.5 gives 2.5 /
    // 10 = 0.25.
    const float span = float((*next)->getFrameIndex() - current.getFrameIndex());
    current.applyTowards(**next, (frame - float(current.getFrameIndex())) / span);
}

}  // namespace kt
