#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace kt {
class ActionInterval;
class ActionTimeline;
class Frame;
}  // namespace kt

// Reads the poses the scene editor stored for one node: the key frames at the start frame of
// a named animation, turned into actions or applied at once.
class FrameStatus : public kt::Ref {
public:
    static FrameStatus* create(const std::string& nodeName);
    bool init(const std::string& nodeName);

    void setSearchAction(kt::ActionTimeline* timeline);
    kt::ActionTimeline* getSearchAction() const { return _timeline.get(); }

    // Every key frame of this node at the animation's start frame (empty if unknown).
    std::vector<kt::Frame*> searchFrame(const std::string& animationName) const;
    // The first position frame found; (0, 0) if none.
    kt::Vec2 searchPostion(const std::string& animationName) const;
    void applayAnimation(const std::string& animationName) const;
    // One action per found frame, all together, each lasting `duration`.
    kt::ActionInterval* createAction(float duration, const std::string& animationName) const;
    // Detaches this node's key frames so the timeline no longer drives it.
    void remove();

private:
    kt::RefPtr<kt::ActionTimeline> _timeline;
    std::string _nodeName;
};
