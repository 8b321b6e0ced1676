#pragma once

#include "engine/math/Vec2.h"
#include "framework/components/LQComponent.h"

namespace kt {
class Event;
class Touch;
}  // namespace kt

// The base of the touch components: owns a one-by-one touch listener registered against the
// component's life node, so touch order follows the owner's place in the scene.
class TouchComponent : public LQComponent {
    DYN_DECLARE_CLASS(TouchComponent)

    void onAdd() override;
    kt::EventListener* createLis() override;
    virtual bool isCotain(kt::Touch* touch);
    virtual bool touchBeganLis(kt::Touch* touch, kt::Event* event);
    virtual void touchMoveLis(kt::Touch* touch, kt::Event* event);
    virtual void touchEndLis(kt::Touch* touch, kt::Event* event);
    virtual void touchCanceLis(kt::Touch* touch, kt::Event* event);

    // Whether the node's content rectangle holds the world point.
    static bool isPointInNode(const kt::Node* node, const kt::Vec2& worldPoint);

    // A swallowing component keeps a touch it claimed from the listeners behind it.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

protected:
    // Schedules the rest check 0.4 s on, unless one is already pending (a held finger that
    // jitters by a point or two still counts as resting).
    template <class T>
    void scheduleRestCheck(void (T::*check)(float)) {
        if (!isSchedule(check)) scheduleOnce(check, 0.4f);
    }

    bool _swallowTouches = true;
};
