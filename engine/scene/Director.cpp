/*
 * Keeps the stack of scenes, runs each frame and works out the scale from design units to the
 * frame. Pushing, replacing or popping changes the stack at once but only queues the scene to show
 * in `_nextScene`; step() makes the switch through setNextScene() once the scheduler's callbacks
 * have returned, so the running scene is not exited in the middle of its own update.
 * `_sendCleanupToScene` carries from the request to the switch whether the outgoing scene is also
 * cleaned up.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {
// The action manager steps before every other per-frame callback.
constexpr int kActionManagerPriority = -1000000;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
    _scheduler->scheduleUpdate(_actionManager.get(), kActionManagerPriority, false,
                               [this](float dt) { _actionManager->update(dt); });
}

// --- Scenes --------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    // The stack is checked too because a pushed scene is not running until the next step().
    if (!scene || _runningScene || !_sceneStack.empty()) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Asking again for the queued scene must stop here, or the code below would clean up the very
    // scene about to run.
    if (scene == _nextScene.get()) return;
    if (_nextScene) {
        // A switch asked for earlier in this frame never happens.
        if (_nextScene->isRunning()) {
            _nextScene->onExitTransitionDidStart();
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene.reset();
    }
    // The old top loses its place on the stack here, so it is cleaned up as well as exited. The
    // depth stays the same and the observer is not told.
    _sendCleanupToScene = true;
    _sceneStack.back() = scene;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene stays on the stack to be shown again, so the switch exits it without
    // cleanup.
    _sendCleanupToScene = false;
    _sceneStack.emplace_back(scene);
    _nextScene = scene;
    if (_sceneStackObserver) _sceneStackObserver(SceneStackChange::Push, _sceneStack.size());
}

void Director::popScene() {
    if (_sceneStack.empty()) return;
    _sceneStack.pop_back();
    if (_sceneStackObserver) _sceneStackObserver(SceneStackChange::Pop, _sceneStack.size());
    if (_sceneStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _sceneStack.back();
}

void Director::popToRootScene() {
    if (_sceneStack.size() <= 1) return;
    // Scenes between the root and the top were exited when covered; they only need cleaning.
    while (_sceneStack.size() > 2) {
        RefPtr<Scene> covered = _sceneStack.back();
        _sceneStack.pop_back();
        // The running scene still needs its exit callbacks first, so setNextScene() cleans it up
        // after them. With four scenes stacked, this loop drops two, then popScene() takes off the
        // third and queues the root; the observer hears of one pop.
        if (covered != _runningScene) covered->cleanup();
    }
    popScene();
}

void Director::setNextScene() {
    // A finished transition has already entered its new scene; anything else arriving (even
    // while a transition is under way) is entered here.
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene.get());
    const bool enteredByTransition =
        transition && transition->isFinished() && transition->getInScene() == _nextScene.get();
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(_nextScene.get()) != nullptr;
    RefPtr<Scene> previous = _runningScene;
    // When a transition comes next, the previous scene gets neither exit nor cleanup here.
    if (!nextIsTransition && previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (_sendCleanupToScene) previous->cleanup();
    }
    _runningScene = _nextScene;
    // Emptied before the callbacks below, so that a switch requested from onEnter() stays queued
    // for the next frame.
    _nextScene.reset();
    if (!enteredByTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// --- The frame -----------------------------------------------------------------------------

void Director::step(float dt) {
    if (!_animating || _ending) return;
    _deltaTime = dt;
    _totalTime += dt;
    ++_totalFrames;
    ++_frameSerial;
    // Runs before the switch, so a scene requested by a callback is entered in this same frame.
    _scheduler->update(dt);
    if (_nextScene) setNextScene();
    AutoreleasePool::current().drain();
}

// --- Resolution ----------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    // The floor of 1 keeps sizes positive, as updateScale() and the visible size divide by values
    // derived from them.
    _frameSize = {std::max(1.0f, width), std::max(1.0f, height)};
    updateScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = {std::max(1.0f, width), std::max(1.0f, height)};
    _policy = policy;
    updateScale();
}

void Director::updateScale() {
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    // A 640x1136 frame over a 640x960 design gives 1 and about 1.183: NO_BORDER takes 1.183 for
    // both axes, SHOW_ALL takes 1.
    if (_policy == ResolutionPolicy::NO_BORDER) _scaleX = _scaleY = std::max(_scaleX, _scaleY);
    if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
}

Size Director::getVisibleSize() const {
    if (_policy != ResolutionPolicy::NO_BORDER) return _designSize;
    return {_frameSize.width / _scaleX, _frameSize.height / _scaleY};
}

Vec2 Director::getVisibleOrigin() const {
    if (_policy != ResolutionPolicy::NO_BORDER) return {};
    const Size visible = getVisibleSize();
    // In that NO_BORDER example about 541 of 640 design units are visible across, so the origin
    // lies near x = 49.6, y = 0.
    return {(_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2};
}

// --- Reset ---------------------------------------------------------------------------------

void Director::reset() {
    if (_runningScene) {
        RefPtr<Scene> running = _runningScene;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (auto& scene : _sceneStack) scene->cleanup();
    _runningScene.reset();
    _nextScene.reset();
    _sceneStack.clear();
    AutoreleasePool::current().drain();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    // Needed again after unscheduleAll(), as in the constructor, for actions to keep advancing.
    _scheduler->scheduleUpdate(_actionManager.get(), kActionManagerPriority, false,
                               [this](float dt) { _actionManager->update(dt); });
    _eventDispatcher->cancelAllTouches();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    _totalTime = 0;
    _totalFrames = 0;
    // Counts on where `_totalFrames` restarts, so serials from before the reset are not reused.
    ++_frameSerial;
    _animating = true;
    _ending = false;
    _frameSize = {640, 960};
    _designSize = {640, 960};
    _policy = ResolutionPolicy::NO_BORDER;
    updateScale();
}

}  // namespace kt
