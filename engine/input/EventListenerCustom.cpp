/*
 * Builds listeners for custom events, storing the callback and passing the event name to the base
 * init with the custom type.
 */
#include "engine/input/EventListenerCustom.h"

namespace kt {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    return make<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    onCustomEvent = std::move(callback);
    return EventListener::init(Type::CUSTOM, eventName);
}

}  // namespace kt
