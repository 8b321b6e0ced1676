#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Scene.h"

namespace kt {

// A scene that hands over from the running scene to a new one over a duration. At the start
// the old scene hears exit-transition-started and the new one entered; at the end the old
// one is exited and the new one hears entry-transition-finished. Input is off meanwhile.
// How it looks is the renderer's business; this class holds the timing.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* inScene);
    using Scene::init;
    bool init(float duration, Scene* inScene);

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    // True once it has handed over to the new scene.
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    void finish();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    float _elapsed = 0;
    bool _finished = false;
    bool _cleanupOutScene = false;
};

// The old screen curls away like a page, revealing the new one.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* inScene, bool backwards = false);
    using TransitionScene::init;
    bool init(float duration, Scene* inScene, bool backwards);
    bool isBackwards() const { return _backwards; }

private:
    bool _backwards = false;
};

// The old screen fades into a colour, then the new one fades out of it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene, Color3B color = Color3B::black());
    using TransitionScene::init;
    bool init(float duration, Scene* inScene, Color3B color);
    Color3B getColor() const { return _color; }

private:
    Color3B _color;
};

}  // namespace kt
