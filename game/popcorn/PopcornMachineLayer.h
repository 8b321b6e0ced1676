#pragma once

#include <string>
#include <vector>

#include "game/popcorn/BaseMakeLayer.h"

namespace kt {
class Node;
class PhysicsContact;
}  // namespace kt

// The second popcorn step: the lid of the machine's kettle slides open, oil and then the
// kernels are carried over and tipped in, the lid slides shut, the button starts the machine
// and seventy kernels pop and bounce in its glass cabinet before the scooping step follows.
class PopcornMachineLayer : public BaseMakeLayer {
    DYN_DECLARE_CLASS(PopcornMachineLayer)

    static constexpr const char* kSceneFile = "Popcorn/MachineLayer.csb";
    static constexpr const char* kNextScreen = "PopcornScoopLayer";
    static constexpr int kKernelTag = 110;
    static constexpr int kKernels = 70;
    static constexpr float kLidOpenX = 65.24f;
    static constexpr float kLidClosedX = 243.24f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(kt::ui::Widget* widget) override;
    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;

    void showThing(const std::string& name, float delay, int direction);

    // What the step has got to, for the harness and the tests.
    float getKernelFloor() const { return _kernelFloor; }
    int getPoppedKernels() const { return _poppedKernels; }
    bool isLidOpen() const { return _lidOpen; }
    bool isMachineStarted() const { return _machineStarted; }
    int getLoopSoundId() const { return loopSoundId; }
    const std::vector<std::vector<std::string>>& getIngredientGroups() const { return _groups; }

private:
    void listenForContacts();
    bool preSolve(kt::PhysicsContact& contact) const;
    void openLidStage();
    void closeLidStage();
    void lidMoved(const kt::Vec2& along, bool opening);
    void machineStage();
    void startMachine();
    void popKernel(int index);
    void goToScoop();
    kt::Vec2 centreInHandSpace(kt::Node* node) const;

    std::vector<std::vector<std::string>> _groups;
    float _kernelFloor = 0;
    kt::Vec2 _lidFrom;
    bool _lidOpen = false;
    bool _machineStarted = false;
    int _poppedKernels = 0;
};
