/*
 * Gives other components a ready source of touch events: it hit-tests the owner when a touch
 * begins and ends, and hands the results to listeners through the dispatcher.
 */
#pragma once

#include "framework/components/TouchComponent.h"

// Reports taps and drags over its owner without moving it.
class TouchNodeComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchNodeComponent)

    bool touchBeganLis(kt::Touch* touch, kt::Event* event) override;
    void touchMoveLis(kt::Touch* touch, kt::Event* event) override;
    void touchEndLis(kt::Touch* touch, kt::Event* event) override;
    void touchCanceLis(kt::Touch* touch, kt::Event* event) override;
    virtual const kt::Vec2& getLocationPoint() const { return _locationPoint; }
    virtual void setLocationPoint(const kt::Vec2& point) { _locationPoint = point; }
    virtual void checkTouchMove(float elapsed);

    bool isMoving() const { return _moving; }

protected:
    // World position where the last accepted touch began, unless set from outside.
    kt::Vec2 _locationPoint;
    // Whether the latest step was longer than 4 units; a release does not reset it.
    bool _moving = false;
};
