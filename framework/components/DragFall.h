#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "framework/FrameStatus.h"
#include "framework/components/LQComponent.h"

class MoveHideShade;
class TouchAccleRoteComponent;

// Makes its owner a pourable container: it is dragged (MoveHideShade) to a target area, moves
// into its editor "pouring" pose when it gets there, is optionally tipped over by tilting the
// device (or a tap), and pours: its "inner" content shrinks, its "particle" stream and its
// sound start, and "FallThingstartFall" goes out. The screen ends the pour by raising
// "FallThingfallEnd" on this component.
class DragFall : public LQComponent {
    DYN_DECLARE_CLASS(DragFall)

    static inline const std::string fallingAnimation = "pouring";

    bool init() override;
    void onAdd() override;
    void onRemove() override;
    virtual FrameStatus* getFrameStatus() const { return _frameStatus.get(); }
    virtual void setFrameStatus(FrameStatus* frameStatus) { _frameStatus = frameStatus; }
    virtual float getMoveToTargetTime() const { return _moveToTargetTime; }
    virtual void setMoveToTargetTime(float seconds) { _moveToTargetTime = seconds; }
    virtual bool getNeedGravity() const { return _needGravity; }
    virtual void setNeedGravity(bool needGravity) { _needGravity = needGravity; }
    virtual bool getAutoRemoveFrameStatus() const { return _autoRemoveFrameStatus; }
    virtual void setAutoRemoveFrameStatus(bool autoRemove) { _autoRemoveFrameStatus = autoRemove; }

    // The target area in world space, and the point of the container (fraction of its
    // content size) that has to reach it.
    void setTargetRect(const kt::Rect& rect);
    void setCheckPoint(const kt::Vec2& point);
    MoveHideShade* getMoveHideShade() const;

    void pouring();
    void fallEnd();
    void showPouring();
    void hidePouring();

    // Rotation (degrees) brought into (-180, 180] after dropping its fraction.
    static int normaliseAngle(float rotation);

private:
    void arrive(OperateListner* listener);
    void moveIntoPose();
    void waitForTilt();
    void tipOver(int angle, OperateListner* listener);
    // The editor action for that pose, or null when the container has no key frame there.
    void startParticles();
    void stopParticles();
    kt::ActionInterval* poseAction(float duration, const std::string& animationName) const;

    kt::RefPtr<FrameStatus> _frameStatus;
    float _moveToTargetTime = 0.4f;
    bool _needGravity = false;
    bool _autoRemoveFrameStatus = true;
    bool _ownsExitCallback = false;
};
