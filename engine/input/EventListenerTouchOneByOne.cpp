/*
 * Sets up per-finger listeners and lets the befriended EventDispatcher ask whether a finger is
 * claimed. Touches are matched by object address, not by ID.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

#include "engine/input/Touch.h"

#include <algorithm>

namespace kt {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return make<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::init() { return EventListener::init(Type::TOUCH_ONE_BY_ONE); }

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(_claimedTouches.begin(), _claimedTouches.end(),
                       [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

// Releases the list's reference; a touch that was not claimed changes nothing.
void EventListenerTouchOneByOne::forgetTouch(const Touch* touch) {
    std::erase_if(_claimedTouches,
                  [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

}  // namespace kt
