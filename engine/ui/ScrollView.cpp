/*
 * Moves an inner container behind a clipped view; the container's position is the scroll offset.
 * Code sets it directly or through a timed scroll that update advances, and a finger moves it
 * through pressAt, dragTo and releaseDrag. Those three serve touches on the view itself as well as
 * touches passed on by child widgets. A release may start a timed scroll, either back inside the
 * limits or onward as a glide, and the next press stops it. Most methods use the container
 * unchecked, so init must have succeeded first.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace kt::ui {

namespace {

constexpr float kBounceBackTime = 0.3f;
constexpr float kInertiaTime = 0.5f;    // how long a flick glides
constexpr float kInertiaReach = 0.35f;  // seconds of release speed the glide covers
constexpr double kSpeedWindow = 0.1;    // release speed from the last tenth of a second

// Cubic: halfway through the time, 1 - 0.125 = 0.875 of the way is done.
float easeOut(float t) {
    const float u = 1 - t;
    return 1 - u * u * u;
}

double now() { return Director::getInstance()->getTotalTime(); }

}  // namespace

ScrollView* ScrollView::create() { return make<ScrollView>(); }

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* view = create();
    if (view) view->setViewSize(viewSize);
    return view;
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _container = Node::create();
    if (!_container) return false;
    // Names Layout's version because the view's own addChild would add the container to itself.
    Layout::addChild(_container.get(), 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

// --- View and container --------------------------------------------------------------------

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container.get()) return;
    // Keeps the old container alive until the end of this call, after the view has let go of it.
    RefPtr<Node> old = _container;
    _container = container;
    if (old) Layout::removeChild(old.get(), true);
    if (container->getParent() != this) {
        // The member already holds the new container, so leaving its former parent can't free it.
        if (container->getParent()) container->removeFromParentAndCleanup(false);
        Layout::addChild(container, 0);
    }
    onScrolled();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    _container->setContentSize({std::max(0.0f, size.width), std::max(0.0f, size.height)});
    Vec2 start = _container->getPosition();
    if (_direction == Direction::VERTICAL || _direction == Direction::BOTH)
        start.y = getMinContentOffset().y;  // the top
    if (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH)
        start.x = getMaxContentOffset().x;  // the left
    // With direction NONE neither axis was reset above, so the old offset is only brought within
    // the limits.
    _container->setPosition(clampOffset(start));
    onScrolled();
}

const Size& ScrollView::getInnerContainerSize() const { return _container->getContentSize(); }

// Doesn't clamp, since a bouncing drag has to go past the ends. Callers that want a resting place
// must pass one.
void ScrollView::setContentOffset(const Vec2& offset) {
    _container->setPosition(offset);
    onScrolled();
}

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

// Smaller than the view, the container rests at the top left.
Vec2 ScrollView::getMinContentOffset() const {
    const Size& view = getContentSize();
    const Size& inner = getInnerContainerSize();
    // In a view 300 high, a container of 1000 gives a lowest y of -700, where its top edge meets
    // the view's. One of 100 gives 200, which is also the maximum, so it can rest only at the top.
    return {std::min(0.0f, view.width - inner.width), view.height - inner.height};
}

Vec2 ScrollView::getMaxContentOffset() const {
    const Size& view = getContentSize();
    const Size& inner = getInnerContainerSize();
    return {0.0f, std::max(0.0f, view.height - inner.height)};
}

// The minimum can't exceed the maximum on either axis, as std::clamp requires.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 low = getMinContentOffset(), high = getMaxContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // There is no container until init makes one, so an earlier size is just stored. The offset
    // isn't clamped here, even if the new size puts it past an end.
    if (_container) onScrolled();
}

// --- Scrolling by code ---------------------------------------------------------------------

Vec2 ScrollView::percentToOffset(const Vec2& percent, bool useX, bool useY) const {
    const Vec2 low = getMinContentOffset(), high = getMaxContentOffset();
    // An axis that isn't asked for keeps its present offset.
    Vec2 offset = getContentOffset();
    // The two axes run opposite ways. With x from -500 to 0, 25 percent is -125; with y from -700
    // to 0, 25 percent is -525.
    if (useX) offset.x = high.x - (high.x - low.x) * std::clamp(percent.x, 0.0f, 100.0f) / 100;
    if (useY) offset.y = low.y + (high.y - low.y) * std::clamp(percent.y, 0.0f, 100.0f) / 100;
    return offset;
}

void ScrollView::jumpToPercentVertical(float percent) {
    // A timed scroll left running would overwrite the jump at its next update.
    stopAutoScroll();
    setContentOffset(percentToOffset({0, percent}, false, true));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    setContentOffset(percentToOffset({percent, 0}, true, false));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    setContentOffset(percentToOffset(percent, true, true));
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll(percentToOffset({0, percent}, false, true), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll(percentToOffset({percent, 0}, true, false), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    startAutoScroll(percentToOffset(percent, true, true), time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    const float span = getMaxContentOffset().y - getMinContentOffset().y;
    // Content that fits has no span, so this reports 0 and avoids dividing by zero. Otherwise the
    // result isn't clamped: dragged past the top, it goes below 0.
    if (span <= 0) return 0;
    return (getContentOffset().y - getMinContentOffset().y) / span * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float span = getMaxContentOffset().x - getMinContentOffset().x;
    if (span <= 0) return 0;
    return (getMaxContentOffset().x - getContentOffset().x) / span * 100;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    // Jumps at once, which also keeps a zero duration out of the division in update.
    if (time <= 0) {
        stopAutoScroll();
        setContentOffset(target);
        return;
    }
    _autoFrom = getContentOffset();
    _autoTo = target;
    _autoDuration = time;
    _autoElapsed = 0;
    _autoAttenuated = attenuated;
    // A scroll that replaces a running one is already scheduled, so it only gets new values.
    if (!_autoScrolling) scheduleUpdate();
    _autoScrolling = true;
}

void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    unscheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!_autoScrolling) return;
    _autoElapsed += dt;
    // Frame times summed in floats fall a hair short of the duration.
    const bool finished = _autoElapsed >= _autoDuration - 1e-4f;
    // The last step uses exactly 1, so a long final frame can't overshoot the target.
    float t = finished ? 1.0f : _autoElapsed / _autoDuration;
    if (_autoAttenuated) t = easeOut(t);
    setContentOffset(_autoFrom + (_autoTo - _autoFrom) * t);
    if (finished) stopAutoScroll();
}

// --- The finger ----------------------------------------------------------------------------

void ScrollView::pressAt(const Vec2& location) {
    // A finger put down catches a glide or bounce where it is. If that is past an end, releaseDrag
    // sends the container back.
    stopAutoScroll();
    _tracking = true;
    _dragging = false;
    _touchMoved = false;
    _touchStart = _lastTouch = location;
    _recentOffset = getContentOffset();
    _recentTime = now();
}

void ScrollView::dragTo(const Vec2& location) {
    if (!_tracking || _direction == Direction::NONE) return;
    Vec2 delta = location - _lastTouch;
    // Updated below the threshold too, so the container doesn't leap when the drag starts. A
    // finger going to 5 and then to 9 passes the threshold of 7 on the second move, and the
    // container moves by 4, not 9.
    _lastTouch = location;
    if (!_touchMoved && (location - _touchStart).length() > kDragThreshold) _touchMoved = true;
    if (!_touchMoved) return;
    _dragging = true;
    if (_direction == Direction::VERTICAL) delta.x = 0;
    if (_direction == Direction::HORIZONTAL) delta.y = 0;

    Vec2 offset = getContentOffset();
    const Vec2 wanted = offset + delta;
    // At offset 0 with an upper limit of 0, a move of 10 wants 10 but is held to 0. The container
    // then goes to 5 with bounce and stays at 0 without.
    const Vec2 inside = clampOffset(wanted);
    // Past the ends the container follows at half speed when it may bounce, else stops.
    offset.x = wanted.x == inside.x ? wanted.x : (_bounce ? offset.x + delta.x / 2 : inside.x);
    offset.y = wanted.y == inside.y ? wanted.y : (_bounce ? offset.y + delta.y / 2 : inside.y);
    // The sample is renewed only on a move and before that move is applied. So a finger that rests
    // before lifting lets the elapsed time grow, and the speed falls towards zero.
    if (now() - _recentTime > kSpeedWindow) {
        _recentOffset = getContentOffset();
        _recentTime = now();
    }
    setContentOffset(offset);
}

void ScrollView::releaseDrag() {
    if (!_tracking) return;
    _tracking = false;
    const bool wasDragging = _dragging;
    _dragging = false;
    const Vec2 offset = getContentOffset();
    const Vec2 inside = clampOffset(offset);
    // Checked before inertia, and even without a drag, so a container caught past an end returns.
    if (!(inside == offset)) {
        startAutoScroll(inside, kBounceBackTime, true);
        return;
    }
    const double elapsed = now() - _recentTime;
    if (!wasDragging || !_inertia || elapsed <= 0) return;
    // 60 units in the last 0.1 seconds make 600 a second, and 600 * 0.35 gives a glide of 210, cut
    // short at the limits. A glide of one unit or less isn't started.
    const Vec2 speed = (offset - _recentOffset) / float(elapsed);
    const Vec2 target = clampOffset(offset + speed * kInertiaReach);
    if ((target - offset).length() > 1) startAutoScroll(target, kInertiaTime, true);
}

// Drops the touch with no glide or bounce. Later moves and the release are ignored until the next
// press.
void ScrollView::stopDragging() {
    _tracking = false;
    _dragging = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A touch that Layout refuses never reaches pressAt, so the view doesn't track it.
    if (!Layout::onTouchBegan(touch, event)) return false;
    pressAt(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // Goes first, so the offset and isTouchMoved are up to date when Layout handles the move.
    dragTo(touch->getLocation());
    Layout::onTouchMoved(touch, event);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    releaseDrag();
    Layout::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    // Treated like a lift, so a container left past an end still comes back.
    releaseDrag();
    Layout::onTouchCancelled(touch, event);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            pressAt(touch->getLocation());
            break;
        case TouchEventType::MOVED:
            dragTo(touch->getLocation());
            // Once the finger has travelled far enough the touch is a scroll, and the child it
            // began on must give up its press. This repeats on later moves, because the flag stays
            // set. With direction NONE dragTo doesn't set it, so the child keeps its press.
            if (_touchMoved && sender) sender->cancelPressByParent();
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            releaseDrag();
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

// --- Scroll bar ----------------------------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }

void ScrollView::setScrollBarOpacity(uint8_t opacity) { _scrollBarOpacity = opacity; }

void ScrollView::onScrolled() {}

// The bars: slim rounded Cocoa strips along the right and bottom edges, as long as the
// visible share of the container, drawn over the content inside the clip.
void ScrollView::drawScrollBars(Renderer& renderer, const AffineTransform& nodeToWorld) const {
    if (!_scrollBarEnabled || _scrollBarOpacity == 0) return;
    const Size view = getContentSize();
    const Size inner = getInnerContainerSize();
    const auto alpha = uint8_t(_scrollBarOpacity * getDisplayedOpacity() / 255);
    const Color4B colour{90, 56, 72, alpha};
    constexpr float kWidth = 6, kMargin = 4;
    auto bar = [&](Vec2 origin, Vec2 length) {
        // A capsule: two half circles joined along `length`.
        std::vector<Vec2> points;
        const Vec2 along = length.normalized();
        // `along` turned a quarter to the left.
        const Vec2 across{-along.y, along.x};
        // Runs from 90 to 270 degrees round the start, and the second loop from -90 to 90 round
        // the far end. The outline therefore goes round once without crossing itself.
        for (int i = 0; i <= 8; ++i) {
            const float angle = 3.14159265f * (0.5f + float(i) / 8);
            points.push_back(origin +
                             (along * std::cos(angle) + across * std::sin(angle)) * (kWidth / 2));
        }
        for (int i = 0; i <= 8; ++i) {
            const float angle = 3.14159265f * (-0.5f + float(i) / 8);
            points.push_back(origin + length +
                             (along * std::cos(angle) + across * std::sin(angle)) * (kWidth / 2));
        }
        renderer.fillPolygon(points, nodeToWorld, colour);
    };
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    if (vertical && inner.height > view.height) {
        // The bar runs between the centres of its half circles, so one kWidth comes off for the
        // two caps. A view 300 high has a track of 286, and a container of 600 gives a bar of 143.
        const float track = view.height - 2 * kMargin - kWidth;
        const float length = std::max(kWidth, track * view.height / inner.height);
        // The percentage counts from the top while y grows upwards, hence the 1 minus. In that
        // example the bar starts at 150 at the top of the content and at 7 at the bottom.
        const float start =
            kMargin + kWidth / 2 + (track - length) * (1 - getScrolledPercentVertical() / 100);
        bar({view.width - kMargin - kWidth / 2, start}, {0, length});
    }
    if (horizontal && inner.width > view.width) {
        const float track = view.width - 2 * kMargin - kWidth;
        const float length = std::max(kWidth, track * view.width / inner.width);
        const float start =
            kMargin + kWidth / 2 + (track - length) * getScrolledPercentHorizontal() / 100;
        bar({start, kMargin + kWidth / 2}, {length, 0});
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld =
        AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    const bool clipping = isClippingEnabled();
    if (!clipping || renderer.pushClipRect({Vec2{}, getContentSize()}, toWorld)) {
        // Skips Layout::visit, which would set a second clip of its own. The bars come after the
        // children so that they lie on top, and before the pop so that they are clipped.
        Widget::visit(renderer, parentToWorld);
        drawScrollBars(renderer, toWorld);
    }
    // Pops after a failed push too, as Layout does.
    if (clipping) renderer.popClip();
}

// --- Children ------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { _container->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) {
    _container->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _container->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _container->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Protected children belong to the view itself, so anything not directly in the container goes
    // to Layout.
    if (child && child->getParent() == _container.get())
        _container->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

// Empties the container only; the container itself and protected children stay.
void ScrollView::removeAllChildren() { _container->removeAllChildren(); }

void ScrollView::addProtectedChild(Node* child, int localZOrder) {
    Layout::addChild(child, localZOrder);
}

}  // namespace kt::ui
