#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "framework/BaseStepLayer.h"

namespace kt {
class Node;
}
class TouchNodeComponent;

// The second soda step: the chosen flavour's machine stands on the counter, a glass swings in
// under its spout, and holding the machine's button pours. The soda rises only while the
// button is held; 14 s of pouring in all fill the glass, then the ice drops in and the cream
// step follows.
class SodaFallLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(SodaFallLayer)

    static constexpr const char* kSceneFile = "Soda/FallLayer.csb";
    static constexpr float kFillTime = 14.0f;
    static constexpr float kStartY = -220.0f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget*) override {}

    // The filled-glass finale: the machine leaves, the glass jumps to the middle, the ice
    // drops in, the celebration plays and the cream step follows.
    void fallEnd();

    // What the step has got to, for the harness and the tests.
    // The three moving liquid parts, in layer order (empty until the pour is set up).
    const std::vector<kt::RefPtr<kt::Node>>& getMovingParts() const { return _moving; }
    TouchNodeComponent* getPourComponent() const { return _pour.get(); }
    int getLoopSoundId() const { return loopSoundId; }
    bool isFull() const { return _full; }

private:
    void setUpPour();
    void addLiquidLayers();
    void pourStart();
    void pourStop();
    void pourComplete();
    void narrowStream(kt::Node* stream);
    void dropIce();
    void goToCream();

    std::vector<kt::RefPtr<kt::Node>> _moving;
    kt::RefPtr<TouchNodeComponent> _pour;
    bool _full = false;
};
