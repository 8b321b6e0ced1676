/*
 * Turns finger, key and accelerometer reports into events and hands each event to the registered
 * listeners in priority order. A report enters through a handle method, which leads to an event on
 * the stack and a call to dispatchEvent; that sorts a fresh snapshot of the matching listeners and
 * calls them one after another before it returns. Touches take an extra path: _activeTouches maps
 * finger ids to Touch objects, and each touch listener remembers the touches it claimed at BEGAN,
 * which decides who hears their later moves and ends.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/Device.h"
#include "engine/input/EventAcceleration.h"
#include "engine/input/EventCustom.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerCustom.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace kt {

namespace {

using DrawOrder = std::unordered_map<const Node*, int>;

// Numbers every node in the order it is drawn: children below zero, the node, the rest.
void numberInDrawOrder(const Node* node, DrawOrder& order, int& next) {
    // Children are expected in ascending local z, since the first loop stops at the first one that
    // is not negative. With childless children at z -1, 0 and 2 and next at 0, the first child
    // gets 0, the node 1, and the others 2 and 3.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// --- Registration --------------------------------------------------------------------------

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("input: a scene-graph listener needs a listener and a node; not added");
        return false;
    }
    if (listener->_registered) {
        log("input: listener is already registered; not added again");
        return false;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node paused before this call passes that on, so its new listener stays silent until the
    // node is resumed.
    listener->_paused = _pausedTargets.count(node) > 0;
    listener->_registered = true;
    listener->_arrival = ++_arrivals;
    _listeners.emplace_back(listener);
    return true;
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    // Zero is what marks a scene-graph listener in the sort and in canHear, so a fixed listener
    // with it would have no node to be placed or heard by.
    if (!listener || fixedPriority == 0) {
        log("input: fixed priority 0 belongs to the scene graph (or no listener); not added");
        return false;
    }
    if (listener->_registered) {
        log("input: listener is already registered; not added again");
        return false;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    listener->_registered = true;
    listener->_arrival = ++_arrivals;
    _listeners.emplace_back(listener);
    return true;
}

EventListener* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                       std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener || !addEventListenerWithFixedPriority(listener, 1)) return nullptr;
    return listener;
}

// Resets the listener but leaves it in _listeners; removeWhere takes it out. Clearing _registered
// is also what makes a dispatch already under way skip it, as canHear checks the flag.
void EventDispatcher::unregister(EventListener* listener) {
    listener->_registered = false;
    listener->_node = nullptr;
    listener->_paused = false;
    if (listener->_type == EventListener::Type::TOUCH_ONE_BY_ONE) {
        // Old claims must not survive, or a listener registered again could hear moves of touches
        // it claimed before.
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
}

void EventDispatcher::removeWhere(const std::function<bool(const EventListener*)>& doomed) {
    // The last reference may go with the listener, and its callbacks' captures with it,
    // which may come back here: let go only once the list is whole again.
    Snapshot removed;
    for (auto& listener : _listeners) {
        if (doomed(listener.get())) {
            unregister(listener.get());
            removed.push_back(listener);
        }
    }
    if (removed.empty()) return;
    std::erase_if(_listeners, [](const RefPtr<EventListener>& l) { return !l->_registered; });
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    removeWhere([listener](const EventListener* l) { return l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [this](Node* node) {
        // The pause mark goes too: the set holds plain pointers, and a leftover mark would also
        // match a later node created at the same address.
        _pausedTargets.erase(node);
        removeWhere([node](const EventListener* l) { return l->_node == node; });
    });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    removeWhere([type](const EventListener* l) { return l->_type == type; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeWhere([&eventName](const EventListener* l) {
        return l->_type == EventListener::Type::CUSTOM && l->_listenerID == eventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeWhere([](const EventListener*) { return true; });
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Scene-graph listeners and priority 0 are ignored, so a listener cannot change kind here. A
    // dispatch under way keeps the order it has already sorted; the new priority counts from the
    // next one.
    if (!listener || !listener->_registered || listener->_node || fixedPriority == 0) return;
    listener->_fixedPriority = fixedPriority;
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
    return listener && listener->_registered &&
           std::any_of(_listeners.begin(), _listeners.end(),
                       [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [this](Node* node) {
        // Remembered even for a node without listeners, so that ones added while it is paused
        // start paused.
        _pausedTargets.insert(node);
        for (auto& listener : _listeners) {
            if (listener->_node == node) listener->_paused = true;
        }
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [this](Node* node) {
        _pausedTargets.erase(node);
        for (auto& listener : _listeners) {
            if (listener->_node == node) listener->_paused = false;
        }
    });
}

void EventDispatcher::forEachTarget(Node* target, bool recursive,
                                    const std::function<void(Node*)>& action) {
    if (!target) return;
    action(target);
    if (!recursive) return;
    // The child list is copied because a change to it during an action would invalidate a loop
    // over the original.
    for (Node* child : std::vector<Node*>(target->getChildren())) {
        forEachTarget(child, true, action);
    }
}

void EventDispatcher::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    // Stored before the observer runs, so an observer that asks isEnabled gets the new value.
    _enabled = enabled;
    if (_enabledObserver) _enabledObserver(enabled);
}

void EventDispatcher::setEnabledObserver(std::function<void(bool)> observer) {
    _enabledObserver = std::move(observer);
}

// --- Order ---------------------------------------------------------------------------------

EventDispatcher::Snapshot EventDispatcher::listenersInOrder(EventListener::Type type,
                                                            const std::string& listenerID) const {
    Snapshot chosen;
    std::vector<const Node*> roots;
    for (const auto& listener : _listeners) {
        if (listener->_type != type || !listener->_registered) continue;
        if (type == EventListener::Type::CUSTOM && listener->_listenerID != listenerID) continue;
        chosen.push_back(listener);
        if (listener->_node) {
            const Node* root = rootOf(listener->_node);
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
    }
    if (chosen.empty()) return chosen;

    // The running scene is on top of any other tree a listener may live in.
    DrawOrder drawOrder;
    // One counter runs through all the trees, so numbers never repeat and whatever is numbered
    // later lies on top.
    int next = 0;
    const Node* running = Director::getInstance()->getRunningScene();
    for (const Node* root : roots) {
        if (root != running) numberInDrawOrder(root, drawOrder, next);
    }
    if (running && std::find(roots.begin(), roots.end(), running) != roots.end()) {
        numberInDrawOrder(running, drawOrder, next);
    }

    // Sorts by group, place within the group, then arrival. The draw number is negated so that the
    // topmost node comes first. Priorities 2 and -5 and nodes numbered 3 and 7 give (2, 2), (0,
    // -5), (1, -3) and (1, -7), so the order is priority -5, node 7, node 3, priority 2.
    auto key = [&drawOrder](const RefPtr<EventListener>& l) {
        const int priority = l->_fixedPriority;
        const int group = priority < 0 ? 0 : priority == 0 ? 1 : 2;
        const int within = priority != 0 ? priority : -drawOrder[l->_node];
        return std::tuple(group, within, l->_arrival);
    };
    std::sort(chosen.begin(), chosen.end(),
              [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    return chosen;
}

// Asked right before each call rather than once per dispatch, since an earlier callback may have
// removed, disabled or paused the listener, or stopped its node from running.
bool EventDispatcher::canHear(const EventListener* listener) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    return listener->_fixedPriority != 0 || (listener->_node && listener->_node->isRunning());
}

// --- Dispatch ------------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
    // The switch is read only here, so turning it off in a callback does not stop the event being
    // delivered, only those dispatched afterwards.
    if (!_enabled || !event) return;
    switch (event->getType()) {
    case Event::Type::TOUCH: dispatchTouchEvent(static_cast<EventTouch&>(*event)); break;
    case Event::Type::KEYBOARD:
        dispatchToListeners(*event, EventListener::Type::KEYBOARD, {});
        break;
    case Event::Type::ACCELERATION:
        dispatchToListeners(*event, EventListener::Type::ACCELERATION, {});
        break;
    case Event::Type::CUSTOM:
        dispatchToListeners(*event, EventListener::Type::CUSTOM,
                            static_cast<EventCustom*>(event)->getEventName());
        break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives only for this call, so a listener must not keep a pointer to it.
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToListeners(Event& event, EventListener::Type type,
                                          const std::string& id) {
    const Snapshot listeners = listenersInOrder(type, id);
    for (const auto& listener : listeners) {
        if (!canHear(listener.get())) continue;
        // Taken before the callback, because removing the listener there sets its _node to null.
        RefPtr<Node> keepNode(listener->_node);
        event._currentTarget = listener->_node;
        switch (type) {
        case EventListener::Type::KEYBOARD: {
            auto* keyboard = static_cast<EventListenerKeyboard*>(listener.get());
            auto& keyEvent = static_cast<EventKeyboard&>(event);
            auto& callback =
                keyEvent.isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
            if (callback) callback(keyEvent.getKeyCode(), &event);
            break;
        }
        case EventListener::Type::ACCELERATION: {
            auto* accelerometer = static_cast<EventListenerAcceleration*>(listener.get());
            auto& reading = static_cast<EventAcceleration&>(event);
            if (accelerometer->onAccelerationEvent) {
                accelerometer->onAccelerationEvent(reading.getAccelerationData(), &event);
            }
            break;
        }
        case EventListener::Type::CUSTOM: {
            auto* custom = static_cast<EventListenerCustom*>(listener.get());
            if (custom->onCustomEvent) custom->onCustomEvent(&static_cast<EventCustom&>(event));
            break;
        }
        case EventListener::Type::TOUCH_ONE_BY_ONE: break;
        }
        event._currentTarget = nullptr;
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    const Snapshot listeners = listenersInOrder(EventListener::Type::TOUCH_ONE_BY_ONE, {});
    if (listeners.empty()) return;
    // All fingers of the event share one snapshot. Stopping propagation ends the remaining fingers
    // as well, while swallowing ends only the one being delivered.
    for (Touch* touch : event.getTouches()) {
        dispatchOneTouch(event, touch, listeners);
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchOneTouch(EventTouch& event, Touch* touch, const Snapshot& listeners) {
    const auto code = event.getEventCode();
    for (const auto& entry : listeners) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        if (!canHear(listener)) continue;
        // Only BEGAN is offered to everyone; later phases reach just the listeners that claimed
        // this touch.
        if (code != EventTouch::EventCode::BEGAN && !listener->hasClaimed(touch)) continue;

        RefPtr<Node> keepNode(listener->_node);
        event._currentTarget = listener->_node;
        bool claimed = true;
        switch (code) {
        case EventTouch::EventCode::BEGAN:
            // Without an onTouchBegan there is no claim, so such a listener gets no later phase of
            // the touch.
            claimed = listener->onTouchBegan && listener->onTouchBegan(touch, &event);
            // onTouchBegan may have removed the listener, and removal has already cleared its
            // claims; adding one now would leave it behind.
            if (claimed && listener->_registered) listener->_claimedTouches.emplace_back(touch);
            break;
        case EventTouch::EventCode::MOVED:
            if (listener->onTouchMoved) listener->onTouchMoved(touch, &event);
            break;
        case EventTouch::EventCode::ENDED:
            // Dropped before the callback, so the claim is gone whatever the callback does.
            listener->forgetTouch(touch);
            if (listener->onTouchEnded) listener->onTouchEnded(touch, &event);
            break;
        case EventTouch::EventCode::CANCELLED:
            listener->forgetTouch(touch);
            if (listener->onTouchCancelled) listener->onTouchCancelled(touch, &event);
            break;
        }
        event._currentTarget = nullptr;
        if (event.isStopped()) return;
        // A swallowing listener on top that claims the touch hides it from those below; if it
        // declines, the next one is asked. Moves and ends stop at the swallowing claimer too.
        if (claimed && listener->_swallowTouches) return;
    }
}

// --- Input from the platform ---------------------------------------------------------------

void EventDispatcher::handleTouchesBegin(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> stale, began;
    for (const TouchPoint& point : points) {
        if (auto found = _activeTouches.find(point.id); found != _activeTouches.end()) {
            // The same id landing twice in one report only lands once.
            auto same = std::find(began.begin(), began.end(), found->second);
            if (same != began.end()) {
                // No listener has heard of that Touch yet, so it is dropped without a CANCELLED
                // and the later location wins.
                began.erase(same);
            } else {
                stale.push_back(found->second);
            }
            // Erased before the checks below, so a finger that lands again does not count against
            // itself in the multi-touch and limit tests.
            _activeTouches.erase(found);
        }
        // With multi-touch off and nothing down, a report of ids 1 and 2 lands 1 and ignores 2. An
        // ignored finger gets no entry, so deliverTouches passes over its moves and its end.
        if (!_multipleTouchEnabled && !_activeTouches.empty()) continue;
        if (_activeTouches.size() >= static_cast<std::size_t>(kMaxTouches)) continue;
        RefPtr<Touch> touch(make<Touch>(point.id, point.location));
        if (!touch) continue;
        _activeTouches[point.id] = touch;
        began.push_back(touch);
    }
    auto raw = [](const std::vector<RefPtr<Touch>>& touches) {
        std::vector<Touch*> plain;
        for (const auto& touch : touches) plain.push_back(touch.get());
        return plain;
    };
    // Cancels go out first, so that a listener finishes with the old touch before the same
    // finger's new one begins.
    if (!stale.empty()) {
        EventTouch cancelled(EventTouch::EventCode::CANCELLED, raw(stale));
        dispatchEvent(&cancelled);
        forgetClaims(cancelled.getTouches());
    }
    if (!began.empty()) {
        EventTouch event(EventTouch::EventCode::BEGAN, raw(began));
        dispatchEvent(&event);
    }
}

void EventDispatcher::handleTouchesMove(const std::vector<TouchPoint>& points) {
    deliverTouches(EventTouch::EventCode::MOVED, points);
}

void EventDispatcher::handleTouchesEnd(const std::vector<TouchPoint>& points) {
    deliverTouches(EventTouch::EventCode::ENDED, points);
}

void EventDispatcher::handleTouchesCancel(const std::vector<TouchPoint>& points) {
    deliverTouches(EventTouch::EventCode::CANCELLED, points);
}

void EventDispatcher::cancelAllTouches() {
    // Copied out first because deliverTouches erases from _activeTouches as it goes.
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : _activeTouches) points.push_back({id, touch->getLocation()});
    handleTouchesCancel(points);
}

void EventDispatcher::deliverTouches(EventTouch::EventCode code,
                                     const std::vector<TouchPoint>& points) {
    const bool lifting = code != EventTouch::EventCode::MOVED;
    // Erasing below drops the map's reference, so this holds the touches through the dispatch and
    // forgetClaims.
    std::vector<RefPtr<Touch>> keep;
    std::vector<Touch*> touches;
    for (const TouchPoint& point : points) {
        auto found = _activeTouches.find(point.id);
        if (found == _activeTouches.end()) continue;
        Touch* touch = found->second.get();
        // For a move naming an id twice the first location counts. A lifted id is already gone
        // from the map by its second mention.
        if (std::find(touches.begin(), touches.end(), touch) != touches.end()) continue;
        touch->moveTo(point.location);
        keep.push_back(found->second);
        touches.push_back(touch);
        if (lifting) _activeTouches.erase(found);
    }
    if (touches.empty()) return;
    EventTouch event(code, touches);
    dispatchEvent(&event);
    // Also for listeners that were skipped (disabled, paused, switched off): the finger is up.
    if (lifting) forgetClaims(touches);
}

void EventDispatcher::forgetClaims(const std::vector<Touch*>& touches) {
    for (const auto& listener : Snapshot(_listeners)) {
        if (listener->_type != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener.get());
        for (Touch* touch : touches) touchListener->forgetTouch(touch);
    }
}

void EventDispatcher::handleKey(KeyCode keyCode, bool pressed) {
    // No key state is kept: each report becomes its own event, repeats included.
    EventKeyboard event(keyCode, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::handleAcceleration(double x, double y, double z) {
    if (!Device::isAccelerometerEnabled()) return;
    // The reading is stamped with game time here, as the caller passes only the three axes.
    EventAcceleration event({x, y, z, Director::getInstance()->getTotalTime()});
    dispatchEvent(&event);
}

}  // namespace kt
