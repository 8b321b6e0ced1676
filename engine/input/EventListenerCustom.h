/*
 * Declares a listener tied to one event name, given at creation together with the callback, which
 * receives the EventCustom itself, not a plain Event.
 */
#pragma once

#include "engine/input/EventCustom.h"
#include "engine/input/EventListener.h"

#include <functional>
#include <string>

namespace kt {

// Hears custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);
    bool init(const std::string& eventName, Callback callback);

    Callback onCustomEvent;
};

}  // namespace kt
