/*
 * Shows the particle overlay with its sound and makes one kitchen friend bounce, choosing in
 * onEnter between the friend init placed here and one found among the overlay's siblings.
 */
#include "game/particleLayer.h"

#include "framework/KitchenFriend.h"
#include "framework/StudioLayer.h"

particleLayer* particleLayer::create() {
    return kt::make<particleLayer>();
}

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (StudioLayer* layer = addStudioLayer("particleLayer.csb")) {
        layer->playNodeSound("particle");
        KitchenFriend::standOn(layer);
    }
    return true;
}

void particleLayer::onEnter() {
    BaseStepLayer::onEnter();
    KitchenFriend* own = KitchenFriend::findIn(this);
    // A screen where the friend already stands keeps one friend, who does the cheering.
    KitchenFriend* there = nullptr;
    if (kt::Node* screen = getParent())
        for (kt::Node* child : screen->getChildren())
            if (child != this && !there) there = KitchenFriend::findIn(child);
    if (there && own) {
        // Dropped before the bounce, and own is cleared because the removal may free the friend.
        own->removeFromParent();
        own = nullptr;
    }
    if (KitchenFriend* cheering = there ? there : own) cheering->bounce();
}
