#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

namespace kt {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy { NO_BORDER, SHOW_ALL, EXACT_FIT };

// A scene pushed onto or popped off the stack (the harness traces these).
enum class SceneStackChange { Push, Pop };

// Runs the scene stack and the one clock that everything hangs on. The platform loop (the
// window, or the headless runner) calls step() once a frame with the frame's time; tests
// call it with a fixed step.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // --- Scenes (switches take effect at the end of the current frame) ---------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene.get(); }
    std::size_t getSceneCount() const { return _sceneStack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // Told of every push and pop as it is asked for, with the stack depth after it.
    void setSceneStackObserver(std::function<void(SceneStackChange, std::size_t)> observer) {
        _sceneStackObserver = std::move(observer);
    }

    // --- The frame -------------------------------------------------------------------------
    // One frame: scheduled callbacks and actions, a pending scene switch, the autorelease
    // pool. Nothing happens while the frame loop is stopped.
    void step(float dt);
    double getTotalTime() const { return _totalTime; }
    unsigned long getTotalFrames() const { return _totalFrames; }
    // Tells frames apart across resets: moves on with every step and every reset, and never
    // starts again (what happened "in this frame" is keyed by it).
    unsigned long long getFrameSerial() const { return _frameSerial; }
    float getDeltaTime() const { return _deltaTime; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // --- Resolution ------------------------------------------------------------------------
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design point in each direction.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // --- Ending ----------------------------------------------------------------------------
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    // Drops every scene, action, callback and listener and starts from a clean clock (tests).
    void reset();

private:
    Director();
    void setNextScene();
    void updateScale();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;

    std::vector<RefPtr<Scene>> _sceneStack;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    bool _sendCleanupToScene = false;
    std::function<void(SceneStackChange, std::size_t)> _sceneStackObserver;

    double _totalTime = 0;
    unsigned long _totalFrames = 0;
    unsigned long long _frameSerial = 0;
    float _deltaTime = 0;
    bool _animating = true;
    double _animationInterval = 1.0 / 60;
    bool _displayStats = false;
    bool _ending = false;

    Size _frameSize{640, 960};
    Size _designSize{640, 960};
    ResolutionPolicy _policy = ResolutionPolicy::NO_BORDER;
    float _scaleX = 1, _scaleY = 1;
};

}  // namespace kt
