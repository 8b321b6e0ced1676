#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace kt {

class Node;

// Something that wants events of one kind. Registered with the EventDispatcher either
// against a node (scene-graph priority: whatever is drawn on top hears first; the listener
// follows its node's pause, exit and cleanup) or with a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, ACCELERATION, CUSTOM };

    Type getType() const { return _type; }
    // Custom listeners: the event name they listen for.
    const std::string& getListenerID() const { return _listenerID; }

    // A disabled listener stays registered and hears nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    // The node of a scene-graph listener; null for fixed priority or when not registered.
    Node* getAssociatedNode() const { return _node; }
    // 0 for scene-graph listeners.
    int getFixedPriority() const { return _fixedPriority; }

protected:
    bool init(Type type, std::string listenerID = {});

private:
    friend class EventDispatcher;
    Type _type = Type::CUSTOM;
    std::string _listenerID;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long _arrival = 0;  // registration order, for ties
};

}  // namespace kt
