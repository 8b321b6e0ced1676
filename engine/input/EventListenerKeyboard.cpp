/*
 * Creates keyboard listeners with no callbacks set; the caller assigns them afterwards.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace kt {

EventListenerKeyboard* EventListenerKeyboard::create() { return make<EventListenerKeyboard>(); }

bool EventListenerKeyboard::init() { return EventListener::init(Type::KEYBOARD); }

}  // namespace kt
