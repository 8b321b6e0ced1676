#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace kt {

class Node;

// Behaviour attached to a node under a name; a node has at most one component per name.
class Component : public Ref {
public:
    virtual bool init() { return true; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    // Called by the owner: after attaching, before detaching, and when the owner enters or
    // leaves a running scene.
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update(float dt) {}

private:
    friend class Node;
    std::string _name;
    Node* _owner = nullptr;
    bool _enabled = true;
};

}  // namespace kt
