/*
 * Replaces the base's move report with a projection: the finger's step is taken into the parent's
 * space, projected onto _direction and sent as a vector along it. Beginning, end and cancel stay
 * with the base, and no rest check is scheduled from here.
 */
#include "framework/components/TouchLineComonent.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

DYN_IMPLEMENT_CLASS(TouchLineComonent)

void TouchLineComonent::touchMoveLis(kt::Touch* touch, kt::Event* event) {
    kt::Node* owner = getOwner();
    if (!owner) return;
    kt::Vec2 previous = touch->getPreviousLocation(), current = touch->getLocation();
    if (kt::Node* parent = owner->getParent()) {
        previous = parent->convertToNodeSpace(previous);
        current = parent->convertToNodeSpace(current);
    }
    const kt::Vec2 moved = current - previous;
    // Dividing by the squared length means _direction need not have length 1: with (2,0) and a
    // step of (3,4), t is 6 / 4 = 1.5 and the report is (3,0).
    const float along = _direction.dot(_direction);
    // Without a direction there is nothing to project on: report no movement.
    const float t = along > 0 ? moved.dot(_direction) / along : 0;
    _moving = touch->getDelta().length() > 4;
    dispatcherEventWithData(ComponentTouchMove, DynAny(_direction * t));
}
