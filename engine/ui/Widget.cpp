/*
 * Turns touches on a node's rectangle into a pressed state and reports to one callback. The
 * dispatcher calls the listener's lambdas, which lead to the onTouch handlers; each handler shows
 * the touch to the widgets above through propagate before it reports. That order lets an ancestor
 * call cancelPressByParent in time to turn a release into CANCELED. The highlight flag doubles as
 * the record of whether the finger is still over the widget.
 */
#include "engine/ui/Widget.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace kt::ui {

namespace {
EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }
}  // namespace

Widget* Widget::create() { return make<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget() {
    // The listener's lambdas hold a bare pointer to this widget, so the dispatcher has to let go
    // of them before the widget is gone.
    if (_listener) dispatcher().removeEventListener(_listener.get());
}

// --- Switches ------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else if (_listener) {
        dispatcher().removeEventListener(_listener.get());
        _listener.reset();
        _highlighted = false;
    }
}

// Builds the listener once and adds it only while it is not registered, so setTouchEnabled and
// onEnter can both call this without adding it twice.
void Widget::registerListener() {
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        if (!_listener) return;
        _listener->setSwallowTouches(_swallowTouches);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    if (!_listener->isRegistered())
        dispatcher().addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Widget::onEnter() {
    Node::onEnter();
    // A cleanup (removal from a parent) drops the listener; coming back brings it back.
    if (_touchEnabled) registerListener();
}

void Widget::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Cleared directly, not through setHighlighted, so the look changes once for both flags.
    if (!enabled) _highlighted = false;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

// --- Hit testing ---------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the node's own space makes the rectangle follow rotation and scale. The edges
    // count as inside: a 100 by 40 widget takes (100, 40) but not (101, 40).
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool Widget::isClippedAway(const Vec2& worldPoint) const {
    // Plain nodes on the way up are stepped over; a single clipping widget that misses the point
    // is enough to hide it.
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        auto* widget = dynamic_cast<Widget*>(ancestor);
        if (widget && widget->clipsChildren() && !widget->hitTest(worldPoint)) return true;
    }
    return false;
}

bool Widget::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The nearest widget above (a scroll view's items sit in its plain container node).
Widget* Widget::getWidgetParent() const {
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (auto* widget = dynamic_cast<Widget*>(ancestor)) return widget;
    return nullptr;
}

// --- Touch ---------------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, so no moves or release of it arrive here.
    if (!_touchEnabled || !_enabled || !isRunning() || !isVisibleInTree()) return false;
    const Vec2 location = touch->getLocation();
    if (!hitTest(location) || isClippedAway(location)) return false;
    RefPtr<Widget> keepAlive(this);
    _touchBeganPosition = _touchMovePosition = location;
    // A takeover lasts for one touch, so the flag is reset before the ancestors see BEGAN and may
    // set it again.
    _pressCancelledByParent = false;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    _touchMovePosition = touch->getLocation();
    propagate(TouchEventType::MOVED, touch);
    // After a takeover the highlight stays off, even when the finger slides back over the widget.
    if (!_pressCancelledByParent) setHighlighted(_enabled && hitTest(_touchMovePosition));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    _touchEndPosition = touch->getLocation();
    propagate(TouchEventType::ENDED, touch);
    // Taken after propagate, so a parent can still cancel on ENDED, and before the highlight is
    // cleared below. The last highlight state decides here, not a new hit test of the end
    // position.
    const bool inside = _highlighted && !_pressCancelledByParent && _enabled;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keepAlive(this);
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    // Only the touched widget's own switch is read; the default interceptTouchEvent forwards to
    // the next widget up without checking its switch.
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The original sender travels up unchanged, so an ancestor that takes the touch over knows
    // whose press to cancel.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelPressByParent() {
    _pressCancelledByParent = true;
    setHighlighted(false);
}

void Widget::pushDownEvent() { report(TouchEventType::BEGAN); }
void Widget::moveEvent() { report(TouchEventType::MOVED); }
void Widget::releaseUpEvent() { report(TouchEventType::ENDED); }
void Widget::cancelUpEvent() { report(TouchEventType::CANCELED); }

void Widget::report(TouchEventType type) {
    if (!_touchCallback) return;
    // A copy: the listener may replace itself, or remove this widget, while it runs.
    RefPtr<Widget> keepAlive(this);
    TouchCallback callback = _touchCallback;
    callback(this, type);
}

}  // namespace kt::ui
