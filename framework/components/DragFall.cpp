/*
 * Lets the owner be dragged to a target, brought into a pose and made to pour. init adds a
 * MoveHideShade whose move events lead to arrive; inside the limit, dragging ends and the owner
 * either moves straight into its pose or waits for the device to be tilted. Both ways end in
 * pouring, which starts picture, sound and particles and raises FallThingstartFall. The end is not
 * timed here: raising FallThingfallEnd on this component stops the particles and the sound.
 */
#include "framework/components/DragFall.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/Frame.h"
#include "framework/components/LQRect.h"
#include "framework/components/MoveHideShade.h"
#include "framework/components/TouchAccleRoteComponent.h"

DYN_IMPLEMENT_CLASS(DragFall)

namespace {

// The owner's own picture only: its children keep their opacity.
void setOwnOpacity(kt::Node* node, uint8_t opacity) {
    // With cascading on, hiding the owner would hide its "pouring" child too.
    node->setCascadeOpacityEnabled(false);
    node->setOpacity(opacity);
}

// The falling stream: the "particle" child when it is a particle system.
kt::ParticleSystem* streamOf(kt::Node* owner) {
    return owner ? dynamic_cast<kt::ParticleSystem*>(owner->getChildByName("particle")) : nullptr;
}

}  // namespace

bool DragFall::init() {
    if (!LQComponent::init()) return false;
    MoveHideShade* drag = MoveHideShade::create();
    if (!drag) return false;
    drag->setMoveType(MoveBackHome);
    addComponent(drag);
    addListners(FallThingfallEnd, [this](LQComponent*, OperateListner*) { fallEnd(); });
    drag->addListners(ComponentTouchMove,
                      [this](LQComponent*, OperateListner* listener) { arrive(listener); });
    return true;
}

void DragFall::onAdd() {
    LQComponent::onAdd();
    kt::Node* owner = getOwner();
    // A frame status that is already set is kept; otherwise one is looked up by the owner's name.
    if (!_frameStatus) _frameStatus = FrameStatus::create(owner->getName());
    // Holds us while the owner lives, so the callback never outlives its component.
    kt::RefPtr<DragFall> self(this);
    owner->setOnExitCallback([self] {
        if (self->_autoRemoveFrameStatus && self->_frameStatus) self->_frameStatus->remove();
    });
    _ownsExitCallback = true;
}

void DragFall::onRemove() {
    // The exit callback holds a reference to this component, so it has to be cleared for the
    // component to be freed while the owner lives on. The flag limits this to a callback set by
    // onAdd.
    if (_ownsExitCallback && getOwner()) getOwner()->setOnExitCallback(nullptr);
    _ownsExitCallback = false;
    LQComponent::onRemove();
}

void DragFall::setTargetRect(const kt::Rect& rect) {
    if (MoveHideShade* drag = getMoveHideShade()) drag->setTarget(LQRect::create(rect));
}

void DragFall::setCheckPoint(const kt::Vec2& point) {
    if (MoveHideShade* drag = getMoveHideShade()) drag->setCheckPoint(point);
}

MoveHideShade* DragFall::getMoveHideShade() const {
    // The cast is unchecked: whatever is registered under this name must be a MoveHideShade. Null
    // passes through, and the callers test for it.
    return static_cast<MoveHideShade*>(getComponent("MoveHideShade"));
}

// --- Arriving at the target ------------------------------------------------------------------

void DragFall::arrive(OperateListner* listener) {
    MoveHideShade* drag = getMoveHideShade();
    kt::Node* owner = getOwner();
    // Runs on every move event; outside the limit nothing changes, so the next move tries again.
    if (!drag || !owner || !drag->checkInlimit()) return;
    // Drag and listener are both switched off so that arrival happens once, and running actions
    // are stopped because they would pull against the pose.
    drag->setEnabled(false);
    listener->setEnable(false);
    owner->stopAllActions();
    if (_needGravity)
        waitForTilt();
    else
        moveIntoPose();
}

void DragFall::moveIntoPose() {
    // Without frames for fallingAnimation the sequence holds just the call to pouring, so the
    // owner pours where it is.
    std::vector<kt::FiniteTimeAction*> steps;
    if (kt::ActionInterval* pose = poseAction(_moveToTargetTime, fallingAnimation))
        steps.push_back(pose);
    kt::RefPtr<DragFall> self(this);  // the action may outlive our place on the owner
    steps.push_back(kt::CallFunc::create([self] { self->pouring(); }));
    getOwner()->runAction(kt::Sequence::create(steps));
}

int DragFall::normaliseAngle(float rotation) {
    // The remainder keeps its sign and the fraction is cut off: 270 becomes -90, -200 becomes 160,
    // 725 becomes 5 and -45.9 becomes -45. Both 180 and -180 stay as they are.
    int angle = static_cast<int>(rotation) % 360;
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    return angle;
}

void DragFall::waitForTilt() {
    kt::Node* owner = getOwner();
    // Position, scale and true skew become steps played one after another. Rotation is not
    // animated: it is kept as the angle the player has to reach by tilting, and the last frame
    // that gives one wins.
    std::vector<kt::FiniteTimeAction*> steps;
    float rotation = owner->getRotation();
    const std::vector<kt::Frame*> frames =
        _frameStatus ? _frameStatus->searchFrame(fallingAnimation) : std::vector<kt::Frame*>{};
    for (const kt::Frame* frame : frames) {
        switch (frame->getProperty()) {
        case kt::FrameProperty::Position:
            steps.push_back(kt::MoveTo::create(_moveToTargetTime, frame->getPosition()));
            break;
        case kt::FrameProperty::Rotation:
            rotation = frame->getRotation();
            break;
        case kt::FrameProperty::Scale:
            steps.push_back(
                kt::ScaleTo::create(_moveToTargetTime, frame->getScaleX(), frame->getScaleY()));
            break;
        case kt::FrameProperty::Skew:
            // Nearly equal skew on both axes is the same as a rotation, so it is treated as one.
            if (std::abs(frame->getSkewX() - frame->getSkewY()) < 1)
                rotation = frame->getSkewX();
            else
                steps.push_back(
                    kt::SkewTo::create(_moveToTargetTime, frame->getSkewX(), frame->getSkewY()));
            break;
        default:
            break;
        }
    }
    const int angle = normaliseAngle(rotation);

    TouchAccleRoteComponent* tilt = TouchAccleRoteComponent::create();
    if (!tilt) return;
    // The tilt asked of the player is limited to 55 degrees either way, but the full angle is kept
    // for tipOver: with 90, tilting to 55 is enough and the owner can then turn on to 90 by
    // itself.
    tilt->setEndRote(static_cast<float>(std::clamp(angle, -55, 55)));
    addComponent(tilt);
    // Tilting stays off until the steps above have played; the call at the end of the sequence
    // switches it on.
    tilt->setEnabled(false);
    kt::RefPtr<TouchAccleRoteComponent> held(tilt);
    kt::RefPtr<DragFall> self(this);
    steps.push_back(kt::CallFunc::create([self, held, angle] {
        held->setEnabled(true);
        // The listener gets a plain pointer, since this component holds the tilt component and the
        // tilt holds its listeners: a counted reference would close a ring that keeps them all
        // alive.
        DragFall* fall = self.get();
        held->addListners(ACCLE_ROTE_END, [fall, angle](LQComponent*, OperateListner* listener) {
            fall->tipOver(angle, listener);
        });
    }));
    owner->runAction(kt::Sequence::create(steps));
}

void DragFall::tipOver(int angle, OperateListner* listener) {
    // Listener and tilt are switched off first, so the end is handled once and readings no longer
    // turn the owner against the actions below.
    listener->setEnable(false);
    if (auto* tilt = getComponent("TouchAccleRoteComponent")) {
        tilt->setEnabled(false);
        static_cast<TouchAccleRoteComponent*>(tilt)->setEndRote(0);
    }
    kt::Node* owner = getOwner();
    if (!owner) return;
    kt::RefPtr<DragFall> self(this);
    auto* pour = kt::CallFunc::create([self] { self->pouring(); });
    kt::ActionInterval* pourEnd = poseAction(1.0f, "pourEnd");
    if (!pourEnd) {
        // Without a "pourEnd" pose the owner first turns to the full angle and then pours. With
        // one the order is reversed: it pours at once, takes the pose, then sways 30 left and 40
        // right while turning by -10 degrees.
        owner->runAction(
            kt::Sequence::create(kt::RotateTo::create(0.6f, static_cast<float>(angle)), pour));
        return;
    }
    auto* sway = kt::Sequence::create(kt::MoveBy::create(1.0f, {-30, 0}),
                                      kt::MoveBy::create(1.0f, {40, 0}));
    owner->runAction(kt::Sequence::create(
        pour, pourEnd, kt::Spawn::create(sway, kt::RotateBy::create(2.0f, -10))));
}

kt::ActionInterval* DragFall::poseAction(float duration, const std::string& animationName) const {
    // Null stands for an animation without frames, which lets callers choose another course
    // instead of running an empty action.
    if (!_frameStatus || _frameStatus->searchFrame(animationName).empty()) return nullptr;
    return _frameStatus->createAction(duration, animationName);
}

// --- Pouring ---------------------------------------------------------------------------------

void DragFall::pouring() {
    kt::Node* owner = getOwner();
    if (!owner) return;
    showPouring();
    if (kt::Node* inner = owner->getChildByName("inner"))
        inner->runAction(kt::ScaleTo::create(1.0f, 0.7f, 0.5f));
    playSound();
    startParticles();
    // Raised last, so listeners find picture, sound and particles already started.
    dispatcherEvent(FallThingstartFall);
}

// The pouring picture stays on show: hidePouring is a separate call.
void DragFall::fallEnd() {
    stopParticles();
    stopSound();
}

void DragFall::showPouring() {
    kt::Node* owner = getOwner();
    kt::Node* pouringPicture = owner ? owner->getChildByName("pouring") : nullptr;
    // Without a "pouring" child nothing is hidden, or the owner would vanish with nothing in its
    // place. Otherwise the first match among "noshade", "moving" and the owner's own picture goes
    // transparent.
    if (!pouringPicture) return;
    if (kt::Node* noShade = owner->getChildByName("noshade"))
        noShade->setOpacity(0);
    else if (kt::Node* moving = owner->getChildByName("moving"))
        moving->setOpacity(0);
    else
        setOwnOpacity(owner, 0);
    pouringPicture->setOpacity(255);
}

// Tests the children in the same order as showPouring, so the picture hidden there is the one
// brought back.
void DragFall::hidePouring() {
    kt::Node* owner = getOwner();
    kt::Node* pouringPicture = owner ? owner->getChildByName("pouring") : nullptr;
    if (!pouringPicture) return;
    if (kt::Node* noShade = owner->getChildByName("noshade"))
        noShade->setOpacity(255);
    else if (kt::Node* moving = owner->getChildByName("moving"))
        moving->setOpacity(255);
    else
        setOwnOpacity(owner, 255);
    pouringPicture->setOpacity(0);
}

void DragFall::startParticles() {
    kt::ParticleSystem* particle = streamOf(getOwner());
    // Resetting an active system would restart a stream that is already flowing.
    if (particle && !particle->isActive()) particle->resetSystem();
}

void DragFall::stopParticles() {
    kt::ParticleSystem* particle = streamOf(getOwner());
    if (particle && particle->isActive()) particle->stopSystem();
}
