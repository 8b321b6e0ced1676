/*
 * Moves a playhead, counted in frames, through a range and has the tracks apply their values
 * there. Tracks reach their nodes through bind(), which startWithTarget() calls for a new root and
 * stop() undoes. The goto methods set the position and apply it at once; step() then advances it,
 * handles the end of the range and calls the last-frame callback. Named animations are just stored
 * ranges that play() looks up.
 */
#include "engine/scenefile/ActionTimeline.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneNodeData.h"

namespace kt {

ActionTimeline* ActionTimeline::create() { return make<ActionTimeline>(); }

bool ActionTimeline::init() { return true; }

void ActionTimeline::addTimeline(Timeline* timeline) {
    // A track added after bind() is not tied to a node until bind() runs again; startWithTarget()
    // skips that for an unchanged root.
    if (timeline) _timelines.emplace_back(timeline);
}

// Names stay unique: a later info replaces the earlier one in place.
void ActionTimeline::addAnimationInfo(const AnimationInfo& info) {
    for (auto& existing : _animations) {
        if (existing.name == info.name) {
            existing = info;
            return;
        }
    }
    _animations.push_back(info);
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
    return getAnimationInfo(name) != nullptr;
}

const AnimationInfo* ActionTimeline::getAnimationInfo(const std::string& name) const {
    // The returned pointer goes into _animations, so adding an animation can invalidate it.
    for (const auto& info : _animations)
        if (info.name == name) return &info;
    return nullptr;
}

void ActionTimeline::setFrameRate(float framesPerSecond) {
    if (framesPerSecond > 0) _frameRate = framesPerSecond;
}

int ActionTimeline::getDuration() const {
    int last = 0;
    // Looks only at each track's last frame, which relies on the frames being sorted by index.
    for (const auto& timeline : _timelines)
        if (!timeline->getFrames().empty())
            last = std::max(last, timeline->getFrames().back()->getFrameIndex());
    return last;
}

// --- Playing -------------------------------------------------------------------------------

void ActionTimeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) {
        log("ActionTimeline: no animation named \"" + name + "\"");
        return;
    }
    gotoFrameAndPlay(info->startIndex, info->endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    // A range of -5 to 10 becomes 0 to 10, and one of 8 to 3 becomes 8 to 8.
    _startIndex = std::max(0, startIndex);
    _endIndex = std::max(_startIndex, endIndex);
    _loop = loop;
    _time = float(_startIndex);
    _playing = true;
    ++_playCount;
    applyFrame(_time);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    _time = float(std::max(0, frameIndex));
    _playing = false;
    ++_playCount;
    applyFrame(_time);
}

void ActionTimeline::resume() {
    // A non-looping range already at its end stays stopped, for nothing is left to play.
    if (_time < float(_endIndex) || _loop) _playing = true;
}

void ActionTimeline::setLastFrameCallFunc(std::function<void()> callback) {
    _lastFrameCallback = std::move(callback);
}

void ActionTimeline::step(float dt) {
    if (!_playing || dt <= 0) return;
    _time += dt * _frameRate;
    const float end = float(_endIndex);
    if (_time < end) {
        applyFrame(_time);
        return;
    }
    if (_loop && _endIndex > _startIndex) {
        const float span = end - float(_startIndex);
        // With the range 0 to 24, a time of 26.5 wraps to 2.5. fmod also folds a step spanning
        // several turns into one wrap and one callback.
        _time = float(_startIndex) + std::fmod(_time - float(_startIndex), span);
        // The end frame is applied first, so its values are not skipped when the step jumps past
        // it.
        applyFrame(end);
        applyFrame(_time);
    } else {
        _time = end;
        // Cleared before the callback runs, so that a play() made inside it stays in effect.
        if (!_loop) _playing = false;
        applyFrame(end);
    }
    reachedLastFrame();
}

void ActionTimeline::reachedLastFrame() {
    if (!_lastFrameCallback) return;
    // A copy: the callback may clear or replace the stored one while it runs.
    std::function<void()> callback = _lastFrameCallback;
    callback();
}

void ActionTimeline::applyFrame(float frame) const {
    for (const auto& timeline : _timelines) timeline->apply(frame);
}

// --- Queries -------------------------------------------------------------------------------

std::vector<Frame*> ActionTimeline::getFrames(const std::string& nodeName, int frameIndex) const {
    std::vector<Frame*> frames;
    for (const auto& timeline : _timelines) {
        if (timeline->getNodeName() != nodeName) continue;
        if (Frame* frame = timeline->getFrameAt(frameIndex)) frames.push_back(frame);
    }
    return frames;
}

std::vector<Timeline*> ActionTimeline::getTimelinesForNode(const std::string& nodeName) const {
    std::vector<Timeline*> found;
    for (const auto& timeline : _timelines)
        if (timeline->getNodeName() == nodeName) found.push_back(timeline.get());
    return found;
}

void ActionTimeline::bind(Node* root) {
    // The tracks let go first, since clearing _boundNodes may release the last hold on a node.
    for (const auto& timeline : _timelines) timeline->bindNode(nullptr);
    _boundNodes.clear();
    _boundRoot = root;
    if (!root) return;
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (const SceneNodeData* data = SceneNodeData::of(node);
            data && data->getTimelineKey() >= 0) {
            bool used = false;
            // The loop goes on after a match because several tracks may drive the same node.
            for (const auto& timeline : _timelines) {
                if (timeline->getTargetKey() == data->getTimelineKey()) {
                    timeline->bindNode(node);
                    used = true;
                }
            }
            if (used && node != root) _boundNodes.emplace_back(node);
        }
        for (Node* child : node->getChildren()) pending.push_back(child);
    }
}

// --- Action --------------------------------------------------------------------------------

ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    if (!copy) return nullptr;
    // Playing state, callback and bound root are not carried over; the copy binds when it is
    // started.
    for (const auto& timeline : _timelines) copy->addTimeline(timeline->clone());
    copy->_animations = _animations;
    copy->_frameRate = _frameRate;
    return copy;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target != _boundRoot) bind(target);
}

void ActionTimeline::stop() {
    // Taken off its root (the root may be going away): let go of every node.
    _playing = false;
    bind(nullptr);
    Action::stop();
}

}  // namespace kt
