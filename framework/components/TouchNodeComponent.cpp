/*
 * Reports a touch that begins on the owner as began, move, and end or cancel events. Short steps
 * start a delayed check that reports a resting finger, and longer ones call it off. A release
 * counts as an end only while the finger is still over the owner; elsewhere it is reported as a
 * cancel.
 */
#include "framework/components/TouchNodeComponent.h"

#include "engine/input/Touch.h"

DYN_IMPLEMENT_CLASS(TouchNodeComponent)

bool TouchNodeComponent::touchBeganLis(kt::Touch* touch, kt::Event* event) {
    if (!isPointInNode(getOwner(), touch->getLocation())) return false;
    // Records where the touch began; later moves leave it alone.
    _locationPoint = touch->getLocation();
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchNodeComponent::touchMoveLis(kt::Touch* touch, kt::Event* event) {
    // Set before the event goes out, so a listener that asks isMoving gets the answer for this
    // step.
    _moving = touch->getDelta().length() > 4;
    dispatcherEventWithData(ComponentTouchMove, DynAny(touch->getLocation()));
    if (!_moving)
        scheduleRestCheck(&TouchNodeComponent::checkTouchMove);
    else
        unSchedule(&TouchNodeComponent::checkTouchMove);
}

void TouchNodeComponent::touchEndLis(kt::Touch* touch, kt::Event* event) {
    // The pending rest check stays: it may still report after the release.
    if (isPointInNode(getOwner(), touch->getLocation()))
        dispatcherEventWithData(ComponentTouchEnd, DynAny(touch->getLocation()));
    else
        dispatcherEvent(ComponentTouchCancle);
}

void TouchNodeComponent::touchCanceLis(kt::Touch* touch, kt::Event* event) {
    dispatcherEvent(ComponentTouchCancle);
}

void TouchNodeComponent::checkTouchMove(float elapsed) {
    if (!_moving) dispatcherEvent(ComponentTouchMoveStand);
}
