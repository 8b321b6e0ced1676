/*
 * Stores a listener's kind and ID; init always returns true.
 */
#include "engine/input/EventListener.h"

namespace kt {

bool EventListener::init(Type type, std::string listenerID) {
    _type = type;
    _listenerID = std::move(listenerID);
    return true;
}

}  // namespace kt
