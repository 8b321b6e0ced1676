/*
 * Declares a listener with separate press and release callbacks, both empty until the caller
 * assigns them after create().
 */
#pragma once

#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"

#include <functional>

namespace kt {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace kt
