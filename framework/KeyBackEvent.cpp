/*
 * Turns the release of the back key into a custom event that reaches handlers attached to nodes.
 * One keyboard listener feeds onKeyReleased, which clears the shared onBackFalag and dispatches
 * the event. The wrapper made in addBackEvent reads that flag before it runs its callback and
 * stores the answer in it.
 */
#include "framework/KeyBackEvent.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerCustom.h"
#include "engine/scene/Director.h"

namespace {
const char* const kBackEventName = "onBack";
}

bool KeyBackEvent::onBackFalag = false;

KeyBackEvent* KeyBackEvent::getInstance() {
    static KeyBackEvent instance;
    return &instance;
}

KeyBackEvent::KeyBackEvent() {
    listen();
}

KeyBackEvent::~KeyBackEvent() {
    if (_keyboardListener)
        kt::Director::getInstance()->getEventDispatcher()->removeEventListener(
            _keyboardListener.get());
}

void KeyBackEvent::listen() {
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // The constructor and addBackEvent both come through here, and a second live listener would
    // dispatch the event twice for one key release.
    if (_keyboardListener && dispatcher->hasEventListener(_keyboardListener.get())) return;
    _keyboardListener = kt::EventListenerKeyboard::create();
    if (!_keyboardListener) return;
    _keyboardListener->onKeyReleased = [this](kt::KeyCode code, kt::Event*) {
        onKeyReleased(code);
    };
    dispatcher->addEventListenerWithFixedPriority(_keyboardListener.get(), 1);
}

void KeyBackEvent::onKeyReleased(kt::KeyCode code) {
    if (code != kt::KeyCode::KEY_BACK) return;
    // Cleared before the dispatch, since a true left by the last press would silence the handlers
    // for this one.
    onBackFalag = false;
    kt::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kBackEventName);
}

kt::EventListener* KeyBackEvent::addBackEvent(std::function<bool()> callback, kt::Node* owner) {
    if (!owner || !callback) return nullptr;
    listen();
    auto* listener = kt::EventListenerCustom::create(
        kBackEventName, [callback = std::move(callback)](kt::EventCustom*) {
            if (onBackFalag) return;
            // A false answer leaves the flag down, so the next handler is still asked.
            onBackFalag = callback();
        });
    if (!listener ||
        !kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, owner))
        return nullptr;
    return listener;
}

void KeyBackEvent::removeEvent(kt::Node* owner) {
    if (owner)
        kt::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(owner);
}
