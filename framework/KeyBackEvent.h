#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/EventListenerKeyboard.h"

namespace kt {
class Node;
}

// Gives the device back key to the topmost interested node: handlers are asked in draw order,
// topmost first, and the first one that answers true consumes the key.
class KeyBackEvent : public kt::Ref {
public:
    static KeyBackEvent* getInstance();

    // The handler lives as long as its owner's listeners do (it goes with the node).
    // Returns its listener (null for a missing owner or callback).
    kt::EventListener* addBackEvent(std::function<bool()> callback, kt::Node* owner);
    // Removes every event handler attached to that node.
    void removeEvent(kt::Node* owner);

    // True once the current back press has been handled.
    static bool onBackFalag;

    ~KeyBackEvent() override;

private:
    KeyBackEvent();
    // The keyboard listener is re-added if the dispatcher lost it (a director reset).
    void listen();
    void onKeyReleased(kt::KeyCode code);

    kt::RefPtr<kt::EventListenerKeyboard> _keyboardListener;
};
