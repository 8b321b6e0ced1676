/*
 * Builds accelerometer listeners: the callback is stored first, then the base listener is set up
 * with the acceleration type.
 */
#include "engine/input/EventListenerAcceleration.h"

namespace kt {

EventListenerAcceleration* EventListenerAcceleration::create(Callback callback) {
    return make<EventListenerAcceleration>(std::move(callback));
}

bool EventListenerAcceleration::init(Callback callback) {
    onAccelerationEvent = std::move(callback);
    return EventListener::init(Type::ACCELERATION);
}

}  // namespace kt
