#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scenefile/Timeline.h"

namespace kt {

class Node;

// A named range of frames of a scene timeline ("in": 0 to 24).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// A scene file's timeline: its tracks and named animations, played at a fixed frame rate.
// Run it on the scene's root (root->runAction(timeline)): that binds each track to the
// node it drives. It never finishes on its own; it idles between animations.
class ActionTimeline : public Action {
public:
    static ActionTimeline* create();
    bool init();

    // --- Content ---------------------------------------------------------------------------
    void addTimeline(Timeline* timeline);
    const std::vector<RefPtr<Timeline>>& getTimelines() const { return _timelines; }
    void addAnimationInfo(const AnimationInfo& info);
    bool isAnimationInfoExists(const std::string& name) const;
    // The animation of that name, or null.
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return _animations; }
    void setFrameRate(float framesPerSecond);
    float getFrameRate() const { return _frameRate; }
    // The highest key-frame index of any track.
    int getDuration() const;

    // --- Playing ---------------------------------------------------------------------------
    // Plays the named animation from its start frame (an unknown name logs and does nothing).
    void play(const std::string& name, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPause(int frameIndex);
    void pause() { _playing = false; }
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    float getCurrentFrame() const { return _time; }
    int getStartFrame() const { return _startIndex; }
    int getEndFrame() const { return _endIndex; }
    // Called each time the played range reaches its last frame (every turn when looping).
    // The callback may replace or clear itself and may start another animation.
    void setLastFrameCallFunc(std::function<void()> callback);
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    bool hasLastFrameCallFunc() const { return bool(_lastFrameCallback); }

    // --- Queries ---------------------------------------------------------------------------
    // Every key frame, in every track, of the node with that name at that frame index.
    std::vector<Frame*> getFrames(const std::string& nodeName, int frameIndex) const;
    // Every track of the node with that name.
    std::vector<Timeline*> getTimelinesForNode(const std::string& nodeName) const;

    // Ties the tracks to the nodes below (and including) `root` that the file built.
    void bind(Node* root);

    // --- Action ----------------------------------------------------------------------------
    ActionTimeline* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

private:
    void applyFrame(float frame) const;
    void reachedLastFrame();

    std::vector<RefPtr<Timeline>> _timelines;
    std::vector<AnimationInfo> _animations;
    std::vector<RefPtr<Node>> _boundNodes;  // keeps the driven nodes alive (not the root)
    Node* _boundRoot = nullptr;
    float _frameRate = 60;
    float _time = 0;
    int _startIndex = 0;
    int _endIndex = 0;
    bool _loop = false;
    bool _playing = false;
    unsigned _playCount = 0;  // tells a callback's own play() apart from the running one
    std::function<void()> _lastFrameCallback;
};

}  // namespace kt
