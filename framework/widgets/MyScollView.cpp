/*
 * Lays out an adapter's icons in a scrolling container and settles, for each touch, whether the
 * list or the icon under the finger gets it. An icon's touchDown notes it in touchedItem, the
 * list's onTouchBegan then locks it if the list accepts the touch too, and onTouchMoved scrolls
 * until decideOwner lets one side win. An icon that starts to be dragged is hung in the overlay,
 * which is kept at the container's position and blocks new list touches while it has children.
 * touchEnd finally turns the gesture into an item click or a cancel.
 */
#include "framework/widgets/MyScollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "framework/widgets/EventSprite.h"

namespace Zub {

namespace {
constexpr int kOverlayZ = 20;
constexpr float kDegrees = 180.0f / 3.14159265358979f;
}  // namespace

MyScollView* MyScollView::create(float width, float height) {
    return kt::make<MyScollView>(width, height);
}

bool MyScollView::init(float width, float height) {
    if (!kt::ui::ScrollView::init()) return false;
    setViewSize({width, height});
    overlay = kt::Node::create();
    if (!overlay) return false;
    addProtectedChild(overlay.get(), kOverlayZ);
    return true;
}

MyScollView::~MyScollView() {
    // The adapter may outlive the list and keeps only a plain pointer to it, which would dangle if
    // it were not cleared.
    if (adapter) adapter->setMyScollView(nullptr);
}

// --- Children: everything but the overlay goes into the scrolled container -------------------

void MyScollView::addChild(kt::Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void MyScollView::addChild(kt::Node* child, int localZOrder) {
    // The container cannot be put inside itself, and the overlay must stay out of it to escape the
    // clipping, so these two go to the list directly.
    if (child == overlay.get() || child == getInnerContainer())
        addProtectedChild(child, localZOrder);
    else
        kt::ui::ScrollView::addChild(child, localZOrder);
}

void MyScollView::addChild(kt::Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void MyScollView::addChild(kt::Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// --- Adapter and layout ----------------------------------------------------------------------

void MyScollView::setAdapter(MyBaseAdapter* newAdapter) {
    // Holds the new adapter through the switch, in case the list's own reference was the last one.
    // Icons already in the container are not removed here; changeAdapter does that before it calls
    // this.
    kt::RefPtr<MyBaseAdapter> keep(newAdapter);
    if (adapter && adapter.get() != newAdapter) adapter->setMyScollView(nullptr);
    adapter = newAdapter;
    items.clear();
    if (!adapter) return;
    adapter->setMyScollView(this);
    float maxWidth = 0, maxHeight = 0;
    const std::size_t count = adapter->getCount();
    for (std::size_t i = 0; i < count; ++i) {
        EventSprite* icon = adapter->getItem(i);
        // A picture that cannot be read still holds its place, so indices stay the adapter's.
        if (!icon) icon = EventSprite::create();
        if (!icon) continue;
        items.emplace_back(icon);
        maxWidth = std::max(maxWidth, icon->getContentSize().width);
        maxHeight = std::max(maxHeight, icon->getContentSize().height);
    }
    if (isVertical())
        layoutVertical(maxWidth, maxHeight);
    else
        layoutHorizontal(maxWidth, maxHeight);
}

void MyScollView::hook(EventSprite* icon) {
    // The callbacks hold a plain pointer to the list: the list owns its icons, so an owning
    // pointer back would keep both alive for good.
    icon->onTouchDown = [this](EventSprite* s, int tag, kt::Touch* t) {
        return touchDown(s, tag, t);
    };
    icon->onTouchEnd = [this](EventSprite* s, int tag, kt::Touch* t) { touchEnd(s, tag, t); };
}

// Left to right; the gap between two icons is twice the space.
void MyScollView::layoutHorizontal(float, float maxHeight) {
    const kt::Size view = getViewSize();
    const float rowHeight = std::max(view.height, maxHeight);
    const float y = marginBottom + rowHeight / 2;
    float x = marginLeft;
    for (const auto& icon : items) {
        hook(icon.get());
        const float width = icon->getContentSize().width;
        x += width / 2;
        icon->setPosition(x, y);
        x += width / 2 + space + space;
        kt::ui::ScrollView::addChild(icon.get(), 0);
        icon->savePosition();
    }
    // Never shorter than the view, so the strip cannot be pulled up or down.
    const float height = std::max(y + maxHeight / 2 + marginTop, view.height);
    // The loop leaves a double space after the last icon and one of them is taken back. With left
    // and right margins of 20, a space of 10 and two icons 100 wide, the centres are at 70 and
    // 190, x ends at 260 and the width is 270.
    setInnerContainerSize({x + marginRight - space, height});
    setContentOffset({0, 0});
}

// Bottom to top from the last icon, so the first one ends on top.
void MyScollView::layoutVertical(float maxWidth, float) {
    const kt::Size view = getViewSize();
    const float columnWidth = std::max(view.width, maxWidth);
    const float x = marginLeft + columnWidth / 2;
    float y = marginBottom;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        EventSprite* icon = it->get();
        hook(icon);
        const float height = icon->getContentSize().height;
        y += height / 2;
        icon->setPosition(x, y);
        y += space + height / 2;
        kt::ui::ScrollView::addChild(icon, 0);
        icon->savePosition();
    }
    const float contentHeight = y + marginTop - space;
    setInnerContainerSize({x + maxWidth / 2 + marginRight, contentHeight});
    // Lines up the top of the content with the top of the view, so the first icon shows: content
    // 105 high in a view of 60 gets an offset of -45. Unlike in the horizontal strip, the gap
    // between icons is a single space.
    setContentOffset({0, view.height - contentHeight});
}

void MyScollView::changeAdapter(MyBaseAdapter* newAdapter) {
    kt::RefPtr<MyBaseAdapter> keep(newAdapter);
    // Scrolling and dragging stop before the container is reset, or they could push it away from
    // the start again. The overlay is emptied as well, since an icon left there would keep the
    // list from taking touches.
    unscheduleAllCallbacks();
    stopAutoScroll();
    stopDragging();
    releaseTouchedItem();
    kt::Node* container = getInnerContainer();
    container->removeAllChildren();
    container->stopAllActions();
    container->setPosition(0, 0);
    overlay->removeAllChildren();
    overlay->stopAllActions();
    overlay->setPosition(0, 0);
    setAdapter(newAdapter);
}

// --- Tap versus scroll -----------------------------------------------------------------------

bool MyScollView::touchDown(EventSprite* icon, int, kt::Touch* touch) {
    // While an icon is lifted out, only that one may be touched. This comes before the bounds test
    // because a lifted icon may lie outside the view.
    if (!overlay->getChildren().empty()) return icon->getParent() == overlay.get();
    if (!isVisible()) return false;
    if (isClippingEnabled()) {
        const kt::Vec2 local = convertToNodeSpace(touch->getLocation());
        const kt::Size view = getViewSize();
        if (local.x < 0 || local.y < 0 || local.x > view.width || local.y > view.height)
            return false;
    }
    touchedItem = icon;
    return true;
}

bool MyScollView::onTouchBegan(kt::Touch* touch, kt::Event* event) {
    if (!overlay->getChildren().empty()) return false;
    moved = false;
    setTouchMoved(false);
    const bool accepted = kt::ui::ScrollView::onTouchBegan(touch, event);
    // If the list took the touch as well, the icon stays locked until decideOwner frees it.
    if (touchedItem) touchedItem->setLockMove(accepted);
    overlay->setPosition(getInnerContainer()->getPosition());
    return accepted && isVisible();
}

void MyScollView::onTouchMoved(kt::Touch* touch, kt::Event* event) {
    if (touchedItem && touchedItem->isRequsetMove()) {
        // The icon is being dragged: the list holds still.
        unscheduleAllCallbacks();
        stopAutoScroll();
        getInnerContainer()->stopAllActions();
        return;
    }
    kt::ui::ScrollView::onTouchMoved(touch, event);
    overlay->setPosition(getInnerContainer()->getPosition());
    decideOwner(touch);
    if (touchedItem && touchedItem->isRequsetMove()) liftOut(touchedItem.get());
}

// Who keeps the finger: the list (a swipe along it) or the icon under it (a pull across).
void MyScollView::decideOwner(kt::Touch* touch) {
    const kt::Vec2 d = touch->getLocation() - touch->getStartLocation();
    const float distance = d.length();
    const float angle = std::atan2(d.y, d.x) * kDegrees;
    // Until the finger has gone this far its direction means little. Once the list has won,
    // touchedItem is empty and the question is not asked again in this gesture.
    const bool decided = distance > kDecideTravel && touchedItem;
    if (isVertical()) {
        // Set whoever owns the finger, because touchEnd reads it later to tell a tap from a
        // scroll.
        if (std::fabs(d.y) > kTapTravel) moved = true;
        if (!decided) return;
        if (std::fabs(angle) < 60 || std::fabs(angle) > 150)
            touchedItem->setLockMove(false);
        else
            touchedItem.reset();
    } else {
        if (std::fabs(d.x) > kTapTravel) moved = true;
        if (!decided) return;
        // Angles run from -180 to 180 with 0 to the right. A pull of (3, 9) is about 72 degrees
        // and unlocks the icon; one of (9, 3) is about 18 and stays with the list. The icon is
        // then let go still locked, so it cannot start a drag of its own.
        if (std::fabs(angle) <= 30 || std::fabs(angle) >= 150)
            touchedItem.reset();
        else
            touchedItem->setLockMove(false);
    }
}

// Moves the icon above the list (same place on screen) while it is dragged; onReturn puts it
// back into the strip.
void MyScollView::liftOut(EventSprite* icon) {
    kt::RefPtr<EventSprite> keep(icon);
    overlay->removeAllChildren();
    kt::Node* container = getInnerContainer();
    const kt::Vec2 world = icon->getParent()
                               ? icon->getParent()->convertToWorldSpace(icon->getPosition())
                               : icon->getPosition();
    if (icon->getParent()) icon->removeFromParentAndCleanup(false);
    icon->setPosition(overlay->convertToNodeSpace(world));
    overlay->addChild(icon);
    icon->onReturn = [container](EventSprite* sprite) {
        // Between the two parents the sprite may have no other owner, for instance after the list
        // was given other items.
        kt::RefPtr<EventSprite> hold(sprite);
        const kt::Vec2 at = sprite->getParent()
                                ? sprite->getParent()->convertToWorldSpace(sprite->getPosition())
                                : sprite->getPosition();
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        sprite->setPosition(container->convertToNodeSpace(at));
        container->addChild(sprite);
    };
}

void MyScollView::touchEnd(EventSprite* icon, int, kt::Touch* touch) {
    kt::RefPtr<MyScollView> keepAlive(this);
    kt::RefPtr<EventSprite> keepIcon(icon);
    if (!moved || icon->isRequsetMove()) {
        const auto found = std::find(items.begin(), items.end(), icon);
        // An icon no longer in the list (the list was switched under the finger) selects
        // nothing.
        if (found != items.end() && adapter && adapter->getItemClick()) {
            // A copy, because the click may replace the callback or the whole adapter while it
            // runs; keepAlive does the same for the list.
            const MyBaseAdapter::ItemClick click = adapter->getItemClick();
            click(icon, std::size_t(found - items.begin()), this);
        }
    } else {
        icon->onTouchCancle(touch, nullptr);
    }
    releaseTouchedItem();
}

void MyScollView::releaseTouchedItem() {
    if (!touchedItem) return;
    touchedItem->setLockMove(false);
    touchedItem.reset();
}

void MyScollView::onTouchEnded(kt::Touch* touch, kt::Event* event) {
    releaseTouchedItem();
    kt::ui::ScrollView::onTouchEnded(touch, event);
}

void MyScollView::onTouchCancelled(kt::Touch* touch, kt::Event* event) {
    releaseTouchedItem();
    kt::ui::ScrollView::onTouchCancelled(touch, event);
}

void MyScollView::onScrolled() {
    // The overlay is made only after the base init, so a scroll before that finds none.
    if (overlay) overlay->setPosition(getInnerContainer()->getPosition());
}

// --- Drawing: the strip clipped, the overlay on top and unclipped ----------------------------

void MyScollView::visit(kt::Renderer& renderer, const kt::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const bool overlayShown = overlay->isVisible();
    // Hidden during the base visit so that it is not drawn with the clipped strip. Its visibility
    // is restored before its own visit, which needs the list's transform worked out here because
    // the base visit no longer supplies it.
    overlay->setVisible(false);
    kt::ui::ScrollView::visit(renderer, parentToWorld);
    overlay->setVisible(overlayShown);
    const kt::AffineTransform toWorld =
        kt::AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    overlay->visit(renderer, toWorld);
}

}  // namespace Zub
