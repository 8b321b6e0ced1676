#pragma once

#include "engine/input/Event.h"

#include <string>

namespace kt {

// An event that listeners subscribe to by name. The user data belongs to the sender.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName, void* userData = nullptr)
        : Event(Type::CUSTOM), _eventName(std::move(eventName)), _userData(userData) {}

    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData;
};

}  // namespace kt
