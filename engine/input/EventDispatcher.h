#pragma once

namespace kt {

class Node;

// Delivers input to listeners. (Listener registration and dispatch are being completed; the
// node-facing calls below are what the scene graph relies on.)
class EventDispatcher {
public:
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The global switch: while off, nothing is dispatched.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    bool _enabled = true;
};

}  // namespace kt
