/*
 * Creates the touch listener and routes its four callbacks to virtual handlers that derived
 * components override. The base version accepts a touch wherever isCotain allows, which here is
 * everywhere, and then does nothing with it. The swallow flag lives in the component and is copied
 * to the listener, so it can be set before or after the listener exists.
 */
#include "framework/components/TouchComponent.h"

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

DYN_IMPLEMENT_CLASS(TouchComponent)

void TouchComponent::onAdd() { LQComponent::onAdd(); }

// Returns null, with nothing registered, when the listener can't be created.
kt::EventListener* TouchComponent::createLis() {
    auto* listener = kt::EventListenerTouchOneByOne::create();
    if (!listener) return nullptr;
    // A callback may drop the owner and with it this component: keep it alive meanwhile.
    listener->onTouchBegan = [this](kt::Touch* touch, kt::Event* event) {
        kt::RefPtr<TouchComponent> keep(this);
        return touchBeganLis(touch, event);
    };
    listener->onTouchMoved = [this](kt::Touch* touch, kt::Event* event) {
        kt::RefPtr<TouchComponent> keep(this);
        touchMoveLis(touch, event);
    };
    listener->onTouchEnded = [this](kt::Touch* touch, kt::Event* event) {
        kt::RefPtr<TouchComponent> keep(this);
        touchEndLis(touch, event);
    };
    listener->onTouchCancelled = [this](kt::Touch* touch, kt::Event* event) {
        kt::RefPtr<TouchComponent> keep(this);
        touchCanceLis(touch, event);
    };
    listener->setSwallowTouches(_swallowTouches);
    registerSceneGraphListener(listener);
    return listener;
}

bool TouchComponent::isCotain(kt::Touch* touch) { return true; }

bool TouchComponent::touchBeganLis(kt::Touch* touch, kt::Event* event) { return isCotain(touch); }
void TouchComponent::touchMoveLis(kt::Touch* touch, kt::Event* event) {}
void TouchComponent::touchEndLis(kt::Touch* touch, kt::Event* event) {}
void TouchComponent::touchCanceLis(kt::Touch* touch, kt::Event* event) {}

bool TouchComponent::isPointInNode(const kt::Node* node, const kt::Vec2& worldPoint) {
    if (!node) return false;
    const kt::Size& size = node->getContentSize();
    // The point is brought into the node's own space, so the rectangle can start at the origin:
    // for a 100 by 50 node it runs from (0,0) to (100,50).
    return kt::Rect(0, 0, size.width, size.height)
        .containsPoint(node->convertToNodeSpace(worldPoint));
}

void TouchComponent::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // The cast relies on _inputListener holding what createLis made. Without a listener only the
    // flag changes, and createLis applies it later.
    if (auto* listener = static_cast<kt::EventListenerTouchOneByOne*>(_inputListener.get()))
        listener->setSwallowTouches(swallow);
}
