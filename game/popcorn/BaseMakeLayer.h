#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/BaseStepLayer.h"
#include "framework/components/MoveHideShade.h"

namespace kt {
class ActionInterval;
class Node;
}  // namespace kt
class DragFall;
class LQComponent;
class OperateListner;

// The base of the making steps in which ingredients are carried to a bowl and poured in: the
// bowl's entrance, pourable containers aimed at it, the count of pours, the bowl's reaction
// to each pour, the hand that points from a container to the bowl, and sprites turned into a
// self-clipped content that can drain.
class BaseMakeLayer : public BaseStepLayer {
public:
    // The tilt hint's action tag: it is not restarted while it runs.
    static constexpr int kGravityHintTag = 987;

    virtual kt::ActionInterval* getMixAction() const { return _mixAction.get(); }
    virtual void setMixAction(kt::ActionInterval* action);
    virtual void mixEnd(LQComponent* component, OperateListner* listener);
    virtual void startFall(LQComponent* component, OperateListner* listener);
    virtual void fallEnd(LQComponent* component, OperateListner* listener);
    virtual void moveToTarget(LQComponent* component, OperateListner* listener);
    virtual void showSpoon();

    void touchEnd(kt::ui::Widget* widget) override;
    void stopPrompt() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void showBowl();
    DragFall* createDraOperate(kt::Node* node);
    void layerScale();
    void showAddPrompt();
    void hideThing(kt::Node* node, float delay);
    void changeNodeToClipping(const std::vector<std::string>& names);

    // What the step has got to, for the harness and the tests.
    bool isMovedToTarget() const { return _movedToTarget; }
    int getFinishedPours() const { return _finishedPours; }
    int getPourOperations() const { return _pourOperations; }
    kt::Node* getGravityPrompt() const { return _gravityPrompt; }
    // The stirring stage: under way, how many spoon frames it has shown, and done.
    bool isStirring() const { return _spoonDrag != nullptr && !_mixed; }
    int getSpoonFrame() const { return _spoonFrame; }
    bool isMixed() const { return _mixed; }

    // Seconds between two looks at the spoon, and how many looks with the spoon moving
    // (stirring) bring on the next spoon frame.
    static constexpr float kStirTick = 0.1f;
    static constexpr int kStirTicksPerFrame = 5;

protected:
    // Brings the node to its editor pose of that name in `duration`, when it has one.
    void runToPose(kt::Node* node, float duration, const std::string& pose);

    kt::Vec2 spoonCheckPoint{0.2f, 0.2f};
    std::vector<std::string> spoonFrameFiles;

private:
    void arrivedListener(DragFall* drag, LQComponent* component, OperateListner* listener);
    void runGravityHint(DragFall* drag);
    void stirTick();

    kt::RefPtr<kt::ActionInterval> _mixAction;
    bool _movedToTarget = false;
    int _finishedPours = 0;
    int _pourOperations = 0;
    kt::Node* _gravityPrompt = nullptr;
    // The stirring stage.
    kt::RefPtr<MoveHideShade> _spoonDrag;
    kt::Node* _mixGrid = nullptr;
    kt::Vec2 _spoonLastSeen;
    int _stirTicks = 0;
    int _spoonFrame = 0;
    bool _mixed = false;
};
