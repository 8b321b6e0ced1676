#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "framework/BaseStepLayer.h"

namespace kt {
class Node;
}
class LQComponent;
class OperateListner;

// The first popcorn step: three cobs come in on a plate; each is dragged onto the bowl and
// rubbed, a kernel coming off every 0.2 s of rubbing and falling into the bowl under physics,
// the cob getting barer in four stages. After the third cob the bowl jumps to the middle and
// the popcorn machine follows.
class PopcornStripCorn : public BaseStepLayer {
    DYN_DECLARE_CLASS(PopcornStripCorn)

    static constexpr const char* kSceneFile = "Popcorn/StripCorn.csb";
    static constexpr const char* kKernelPicture = "PNG/popcorn_make_1/corn_fall.png";
    static constexpr const char* kNextScreen = "PopcornMachineLayer";
    static constexpr int kCobs = 3;
    static constexpr int kKernelsPerCob = 19;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(kt::ui::Widget* widget) override;

    void showCorn();
    void moveEnd(LQComponent* component, OperateListner* listener);
    void addCorn(float elapsed);

    // What the step has got to, for the harness and the tests.
    int getCobIndex() const { return _cobIndex; }
    int getStripCount() const { return _stripCount; }
    bool isRubbing() const { return _rubbing; }
    const kt::Rect& getStripArea() const { return _stripArea; }
    int getLoopSoundId() const { return loopSoundId; }

private:
    bool findNodes();
    kt::Node* cob(int index) const;
    kt::Node* fallNode(int index) const;
    void giveBowlItsHollow();
    void setUpCobDrag();
    void listenForRubbing(kt::Node* node);
    void rubMoved(const kt::Vec2& location);
    void rubEnded();
    void stopRubSound();
    void dropKernel();
    void finishCob();
    void finale();
    void goToMachine();

    // Null when the scene file lacks a node the step needs (the step then stays still).
    kt::Node* _bowl = nullptr;
    kt::Node* _bowlUp = nullptr;
    kt::Node* _bowlShadow = nullptr;
    kt::Node* _plate = nullptr;
    kt::Node* _cobs[kCobs] = {};
    kt::Node* _fallNodes[kCobs] = {};
    bool _ready = false;

    int _cobIndex = 0;
    kt::Vec2 _lastTouch;
    kt::Rect _stripArea;
    int _stripCount = 0;
    bool _rubbing = false;
};
