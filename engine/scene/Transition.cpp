/*
 * Runs two scenes side by side for a set time and passes the enter, exit and cleanup calls on to
 * them. onEnter() starts a per-frame callback that adds up time until finish() asks the Director
 * to replace this scene with the incoming one. The later onExit() and cleanup() read _finished to
 * tell a completed handover from one cut short.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace kt {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    return make<TransitionScene>(duration, inScene);
}

bool TransitionScene::init(float duration, Scene* inScene) {
    if (!Scene::init() || !inScene) return false;
    _duration = std::max(0.0f, duration);
    _inScene = inScene;
    // May be null, so the calls made on it later are guarded.
    _outScene = Director::getInstance()->getRunningScene();
    if (_outScene == _inScene) return false;
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which also avoids dividing by zero; 0.5 s of 2 s gives
    // 0.25.
    return _duration <= 0 ? 1.0f : std::clamp(_elapsed / _duration, 0.0f, 1.0f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // Arriving by replace cleans the old scene up at the end; arriving by push keeps it.
    _cleanupOutScene = Director::getInstance()->isSendCleanupToScene();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    _elapsed = 0;
    schedule([this](float dt) {
        _elapsed += dt;
        if (!_finished && _elapsed + 1e-5f >= _duration) finish();
    }, 0, "transition");
}

void TransitionScene::finish() {
    // Set before replaceScene(), because onExit() and cleanup() choose their calls by it.
    _finished = true;
    unschedule("transition");
    Director::getInstance()->replaceScene(_inScene.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (_outScene) _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
    } else {
        // Replaced before its end: the scene on its way in never arrives.
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_outScene && _cleanupOutScene) _outScene->cleanup();
    // After a finished transition the incoming scene lives on and must not be cleaned up.
    if (!_finished) _inScene->cleanup();
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* inScene, bool backwards) {
    return make<TransitionPageTurn>(duration, inScene, backwards);
}

bool TransitionPageTurn::init(float duration, Scene* inScene, bool backwards) {
    _backwards = backwards;
    return TransitionScene::init(duration, inScene);
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene, Color3B color) {
    return make<TransitionFade>(duration, inScene, color);
}

bool TransitionFade::init(float duration, Scene* inScene, Color3B color) {
    _color = color;
    return TransitionScene::init(duration, inScene);
}

}  // namespace kt
