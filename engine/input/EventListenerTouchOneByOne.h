#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"

#include <functional>
#include <vector>

namespace kt {

class Event;
class Touch;

// Hears each finger on its own. A listener claims a finger by returning true from
// onTouchBegan and then hears that finger's moves, end or cancel. A swallowing listener
// keeps a finger it claimed from every listener behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    // The fingers this listener has claimed and that are still down.
    const std::vector<RefPtr<Touch>>& getClaimedTouches() const { return _claimedTouches; }

private:
    friend class EventDispatcher;
    bool hasClaimed(const Touch* touch) const;
    void forgetTouch(const Touch* touch);

    bool _swallowTouches = false;
    std::vector<RefPtr<Touch>> _claimedTouches;
};

}  // namespace kt
