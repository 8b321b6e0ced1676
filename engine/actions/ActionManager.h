#pragma once

#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"

namespace kt {

class Node;

// Runs every node's actions once a frame, in the order the nodes first got an action and,
// per node, in the order the actions were added. Actions hold no reference on their node;
// a node's destructor removes its actions.
class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct TargetActions {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    bool isRegistered(const Node* target, const Action* action) const;
    void eraseAction(Node* target, const Action* action);
    void forgetTargetIfEmpty(Node* target);

    std::unordered_map<const Node*, TargetActions> _targets;
    std::vector<Node*> _order;
};

}  // namespace kt
