/*
 * Swaps the owner's picture during a drag through two listeners that the component registers on
 * itself in init. The move event hides the owner's own picture, and the cancel event restores it.
 * Both look the children up by name each time, so an owner with neither child is left unchanged.
 */
#include "framework/components/MoveHideShade.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

DYN_IMPLEMENT_CLASS(MoveHideShade)

namespace {
// The owner's own picture only: its children keep their opacity.
void setOwnOpacity(kt::Node* node, uint8_t opacity) {
    // Cascading goes off first; otherwise an owner at opacity 0 would hide its children too.
    node->setCascadeOpacityEnabled(false);
    node->setOpacity(opacity);
}
}  // namespace

bool MoveHideShade::init() {
    if (!TouchMoveComponent::init()) return false;
    addListners(ComponentTouchMove, [](LQComponent* component, OperateListner*) {
        kt::Node* owner = component->getOwner();
        if (!owner) return;
        kt::Node* noShade = owner->getChildByName("noshade");
        kt::Node* moving = owner->getChildByName("moving");
        if (noShade || moving) setOwnOpacity(owner, 0);
        if (moving) moving->setOpacity(255);
    });
    addListners(ComponentTouchCancle, [](LQComponent* component, OperateListner*) {
        kt::Node* owner = component->getOwner();
        if (!owner) return;
        if (owner->getChildByName("noshade")) {
            owner->setCascadeOpacityEnabled(false);
            // Fades back over 0.15 seconds, whereas the "moving" case below switches at once.
            owner->runAction(kt::FadeTo::create(0.15f, 255));
        }
        if (kt::Node* moving = owner->getChildByName("moving")) {
            moving->setOpacity(0);
            setOwnOpacity(owner, 255);
        }
    });
    return true;
}
