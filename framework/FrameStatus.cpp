/*
 * Looks up the key frames that a timeline holds for one node at a named animation's start, and
 * hands them out as frames, a position, an immediate pose or a combined action. All of these go
 * through searchFrame(), so setSearchAction() has to come first; without a timeline the search is
 * empty.
 */
#include "framework/FrameStatus.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/Frame.h"

FrameStatus* FrameStatus::create(const std::string& nodeName) {
    return kt::make<FrameStatus>(nodeName);
}

bool FrameStatus::init(const std::string& nodeName) {
    _nodeName = nodeName;
    return true;
}

void FrameStatus::setSearchAction(kt::ActionTimeline* timeline) {
    _timeline = timeline;
}

std::vector<kt::Frame*> FrameStatus::searchFrame(const std::string& animationName) const {
    if (!_timeline) return {};
    const kt::AnimationInfo* animation = _timeline->getAnimationInfo(animationName);
    // An unknown animation name gives an empty list, so callers simply loop over nothing.
    if (!animation) return {};
    return _timeline->getFrames(_nodeName, animation->startIndex);
}

kt::Vec2 FrameStatus::searchPostion(const std::string& animationName) const {
    for (kt::Frame* frame : searchFrame(animationName))
        if (frame->getProperty() == kt::FrameProperty::Position) return frame->getPosition();
    // This equals a real position frame at the origin, so the result alone cannot tell a caller
    // that no frame was found.
    return {};
}

void FrameStatus::applayAnimation(const std::string& animationName) const {
    for (kt::Frame* frame : searchFrame(animationName)) frame->apply();
}

kt::ActionInterval* FrameStatus::createAction(float duration,
                                              const std::string& animationName) const {
    // Each action moves to an absolute value, so the node ends in the stored pose wherever it
    // started.
    std::vector<kt::FiniteTimeAction*> actions;
    for (kt::Frame* frame : searchFrame(animationName)) {
        switch (frame->getProperty()) {
            case kt::FrameProperty::Position:
                actions.push_back(kt::MoveTo::create(duration, frame->getPosition()));
                break;
            case kt::FrameProperty::Rotation:
                actions.push_back(kt::RotateTo::create(duration, frame->getRotation()));
                break;
            case kt::FrameProperty::Scale:
                actions.push_back(
                    kt::ScaleTo::create(duration, frame->getScaleX(), frame->getScaleY()));
                break;
            // Skews of 30 and 30.5 differ by less than 1, so the node rotates to 30; skews of 30
            // and 45 become a real skew.
            case kt::FrameProperty::Skew:
                // The editor stores a plain rotation as equal skews.
                if (std::fabs(frame->getSkewX() - frame->getSkewY()) < 1.0f)
                    actions.push_back(kt::RotateTo::create(duration, frame->getSkewX()));
                else
                    actions.push_back(
                        kt::SkewTo::create(duration, frame->getSkewX(), frame->getSkewY()));
                break;
            default:
                break;
        }
    }
    return kt::Spawn::create(actions);
}

void FrameStatus::remove() {
    if (!_timeline) return;
    // The tracks stay in the timeline and are only unbound from their node.
    for (kt::Timeline* track : _timeline->getTimelinesForNode(_nodeName)) track->bindNode(nullptr);
}
