/*
 * Adds a tap shortcut to the tilt component: init attaches a touch child whose end event turns the
 * owner to _endRote, reports ACCLE_ROTE_END and disables both components.
 */
#include "framework/components/TouchAccleRoteComponent.h"

#include "engine/scene/Node.h"
#include "framework/components/TouchNodeComponent.h"

DYN_IMPLEMENT_CLASS(TouchAccleRoteComponent)

bool TouchAccleRoteComponent::init() {
    if (!AccleRoteComponent::init()) return false;
    TouchNodeComponent* tap = TouchNodeComponent::create();
    if (!tap) return false;
    tap->setSwallowTouches(false);
    addComponent(tap);
    tap->addListners(ComponentTouchEnd, [this](LQComponent* touch, OperateListner*) {
        touch->setEnabled(false);
        // Without an owner the end is still reported, just with no rotation.
        if (getOwner()) getOwner()->setRotation(_endRote);
        dispatcherEvent(ACCLE_ROTE_END);
        setEnabled(false);
    });
    return true;
}
