#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventTouch.h"
#include "engine/math/Vec2.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kt {

class Event;
class EventCustom;
class Node;
class Touch;

// Where the platform reports one finger: its id and where it is, in design points.
struct TouchPoint {
    int id = 0;
    Vec2 location;
};

// Delivers input to listeners, in this order: fixed priorities below zero (lowest first),
// then scene-graph listeners from the topmost drawn node down, then fixed priorities above
// zero (lowest first). Ties go to the listener registered first. A scene-graph listener
// hears nothing while its node is paused or not running.
//
// Changes during a dispatch: each dispatch works on the listeners registered when it began.
// A listener added meanwhile is first heard from by the next dispatch; a listener removed
// (or whose node is removed), disabled or paused meanwhile is not called again, not even later
// in the same dispatch. Nodes are kept alive while their listener runs, so a callback may
// remove its own node.
class EventDispatcher {
public:
    static constexpr int kMaxTouches = 10;

    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // --- Registration (false, with a log line, when refused) ------------------------------
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 belongs to the scene graph and is refused.
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // Shorthand for a fixed-priority (1) listener of a custom event.
    EventListener* addCustomEventListener(const std::string& eventName,
                                          std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void setPriority(EventListener* listener, int fixedPriority);
    bool hasEventListener(const EventListener* listener) const;

    // Called by Node::pause()/resume() and the node lifecycle.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The global switch: while off, nothing at all is dispatched (touch bookkeeping goes on,
    // so fingers that land while it is off are never heard of).
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Told of every change of the switch (the harness traces "input off" / "input on").
    void setEnabledObserver(std::function<void(bool)> observer);

    // --- Dispatch --------------------------------------------------------------------------
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // --- Input from the platform (the window, the headless harness, tests) -----------------
    // Locations in design points of the running scene. A finger whose id is already down is
    // cancelled and lands again; moves, ends and cancels of unknown ids are ignored.
    void handleTouchesBegin(const std::vector<TouchPoint>& touches);
    void handleTouchesMove(const std::vector<TouchPoint>& touches);
    void handleTouchesEnd(const std::vector<TouchPoint>& touches);
    void handleTouchesCancel(const std::vector<TouchPoint>& touches);
    // Cancels every finger that is down (the app going to the background).
    void cancelAllTouches();
    std::size_t getActiveTouchCount() const { return _activeTouches.size(); }
    // With multi-touch off, a finger that lands while another is down is ignored.
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }

    void handleKey(KeyCode keyCode, bool pressed);
    // Dropped while the device's accelerometer is off (Device::setAccelerometerEnabled).
    void handleAcceleration(double x, double y, double z);

private:
    using Snapshot = std::vector<RefPtr<EventListener>>;

    Snapshot listenersInOrder(EventListener::Type type, const std::string& listenerID) const;
    bool canHear(const EventListener* listener) const;
    void dispatchTouchEvent(EventTouch& event);
    void dispatchOneTouch(EventTouch& event, Touch* touch, const Snapshot& listeners);
    void dispatchToListeners(Event& event, EventListener::Type type, const std::string& id);
    void deliverTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& touches);
    void forgetClaims(const std::vector<Touch*>& touches);
    void unregister(EventListener* listener);
    void removeWhere(const std::function<bool(const EventListener*)>& doomed);
    void forEachTarget(Node* target, bool recursive, const std::function<void(Node*)>& action);

    std::vector<RefPtr<EventListener>> _listeners;
    std::set<const Node*> _pausedTargets;
    unsigned long _arrivals = 0;
    bool _enabled = true;
    std::function<void(bool)> _enabledObserver;

    std::map<int, RefPtr<Touch>> _activeTouches;
    bool _multipleTouchEnabled = true;
};

}  // namespace kt
