#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace kt {
class Event;
class Touch;
}  // namespace kt

namespace kt::ui {

// What a widget reports to its touch listener. ENDED is a release inside the widget;
// a release outside, a touch taken over by a scrolling parent or a cancelled finger gives
// CANCELED.
enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// A node that takes touches on its content rectangle. Touch handling is off until
// setTouchEnabled(true) (buttons and check boxes switch it on themselves); a claimed touch is
// swallowed unless setSwallowTouches(false). A widget inside a scroll view passes its touches
// on to it, so dragging across a button still scrolls the list.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // --- Switches --------------------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // One listener (the last one set); an empty callback clears it.
    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    bool hasTouchEventListener() const { return bool(_touchCallback); }

    // Pressed look: on while a finger that began on the widget is over it.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // --- Hit testing -----------------------------------------------------------------------
    // Whether a point in world space lies on the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether a clipping ancestor (a panel or scroll view that clips) hides the point.
    bool isClippedAway(const Vec2& worldPoint) const;
    // This node and every ancestor visible.
    bool isVisibleInTree() const;

    Vec2 getTouchBeganPosition() const { return _touchBeganPosition; }
    Vec2 getTouchMovePosition() const { return _touchMovePosition; }
    Vec2 getTouchEndPosition() const { return _touchEndPosition; }

    // --- Press by code: the same steps and reports a finger causes -------------------------
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    void cancelUpEvent();

    // --- The touch listener's handlers (derived widgets extend them) -----------------------
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A child widget's touch passing through on its way up (scroll views take it over).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Called by a scrolling ancestor: this touch is no longer a press of this widget.
    void cancelPressByParent();

    // Whether this widget clips its children to its content rectangle.
    virtual bool clipsChildren() const { return false; }

    void onEnter() override;

protected:
    // Called whenever the pressed, normal or disabled look should change.
    virtual void onPressStateChanged() {}
    Widget* getWidgetParent() const;

private:
    void registerListener();
    void report(TouchEventType type);
    void propagate(TouchEventType type, Touch* touch);

    RefPtr<EventListenerTouchOneByOne> _listener;
    TouchCallback _touchCallback;
    bool _touchEnabled = false;
    bool _enabled = true;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _highlighted = false;
    bool _pressCancelledByParent = false;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
};

}  // namespace kt::ui
