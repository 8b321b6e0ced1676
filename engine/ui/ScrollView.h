#pragma once

#include <cstdint>

#include "engine/ui/Layout.h"

namespace kt::ui {

// A clipped window onto an inner container that the finger drags along its direction. The
// view is the scroll view's own content size; the container (getInnerContainer) holds the
// children (addChild puts them there) and its position is the content offset: (0, 0) shows
// the container's lower-left corner at the view's. Vertical percentages count from the top
// (0) to the bottom (100), horizontal ones from the left (0) to the right (100).
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    static ScrollView* create(const Size& viewSize);
    bool init() override;

    // --- View and container ----------------------------------------------------------------
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    Node* getInnerContainer() const { return _container.get(); }
    Node* getContainer() const { return _container.get(); }
    // Puts another node in the container's place (its children come along, the old
    // container goes); null is refused.
    void setContainer(Node* container);
    // Also shows the start again: the top of a vertical list, the left of a horizontal one.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    // The offsets the container may rest at without being pulled back.
    Vec2 getMinContentOffset() const;
    Vec2 getMaxContentOffset() const;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }

    // --- Scrolling by code -----------------------------------------------------------------
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    void jumpToLeft() { jumpToPercentHorizontal(0); }
    void jumpToRight() { jumpToPercentHorizontal(100); }
    // Over `time` seconds; `attenuated` eases out (fast start, gentle stop), else linear.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    bool isAutoScrolling() const { return _autoScrolling; }
    void stopAutoScroll();

    // --- The finger ------------------------------------------------------------------------
    // Dragging: the current touch is moving the container.
    bool isDragging() const { return _dragging; }
    // Whether the current touch has moved far enough to count as a scroll; cleared by hand
    // when a list wants to start over.
    bool isTouchMoved() const { return _touchMoved; }
    void setTouchMoved(bool moved) { _touchMoved = moved; }
    void stopDragging();

    // --- Scroll bar ------------------------------------------------------------------------
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const { return _scrollBarOpacity; }

    // --- Children go into the container ----------------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    // A child of the scroll view itself, outside the container (and outside the clip).
    void addProtectedChild(Node* child, int localZOrder = 0);

    // --- Widget ----------------------------------------------------------------------------
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void setContentSize(const Size& size) override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    // Draws the scroll bars for a view drawn with `nodeToWorld` (lists that draw themselves).
    void drawScrollBars(Renderer& renderer, const AffineTransform& nodeToWorld) const;

    // How far a finger travels before a press becomes a scroll.
    static constexpr float kDragThreshold = 7.0f;

protected:
    // After every move of the container, for derived lists that follow it.
    virtual void onScrolled();

private:
    Vec2 clampOffset(const Vec2& offset) const;
    Vec2 percentToOffset(const Vec2& percent, bool useX, bool useY) const;
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void pressAt(const Vec2& location);
    void dragTo(const Vec2& location);
    void releaseDrag();

    RefPtr<Node> _container;
    Direction _direction = Direction::VERTICAL;
    bool _bounce = true;
    bool _inertia = true;

    bool _tracking = false;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchStart, _lastTouch;
    Vec2 _recentOffset;  // the offset a moment ago, for the release speed
    double _recentTime = 0;

    bool _autoScrolling = false;
    bool _autoAttenuated = false;
    Vec2 _autoFrom, _autoTo;
    float _autoDuration = 0, _autoElapsed = 0;

    bool _scrollBarEnabled = true;
    uint8_t _scrollBarOpacity = 100;
};

}  // namespace kt::ui
