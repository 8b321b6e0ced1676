#pragma once

#include "framework/components/TouchNodeComponent.h"

// Reports the part of the finger's movement along one direction, in the owner's parent space.
class TouchLineComonent : public TouchNodeComponent {
    DYN_DECLARE_CLASS(TouchLineComonent)

    void touchMoveLis(kt::Touch* touch, kt::Event* event) override;
    virtual const kt::Vec2& getDirection() const { return _direction; }
    virtual void setDirection(const kt::Vec2& direction) { _direction = direction; }

protected:
    kt::Vec2 _direction;
};
