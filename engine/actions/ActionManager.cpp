/*
 * Keeps, for each node, a list of running actions and a pause flag, and steps the actions of
 * unpaused nodes. _targets holds the data and _order the stepping order; a node is in both or in
 * neither. An entry lives while it has actions or is paused, and forgetTargetIfEmpty drops it from
 * both together. Actions can add or remove others while they run, so loops that call into them
 * work on copies, and an action leaves its list before stop() is called.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace kt {

ActionManager::~ActionManager() = default;

// The paused argument counts only for a node without an entry; a known node keeps its own pause
// state. The action is listed before it starts, so code run by the start already finds it.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = _targets.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        _order.push_back(target);
    }
    it->second.actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    // Copied because removing a node's actions can erase the node from _order during the loop.
    auto order = _order;
    for (Node* target : order) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // Taken out first, so that a stop() which calls back into the manager cannot disturb the loop
    // below.
    auto actions = std::move(it->second.actions);
    // A moved-from vector has no guaranteed content, and forgetTargetIfEmpty needs it empty.
    it->second.actions.clear();
    // A paused node stays paused: actions it runs later must wait for its resume().
    forgetTargetIfEmpty(target);
    for (auto& action : actions) action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    // An action that has finished or was already removed is ignored, so stop() is not called on it
    // again.
    if (!isRegistered(target, action)) return;
    // Keeps the action alive for stop() once eraseAction has dropped the list's reference.
    RefPtr<Action> keep(action);
    eraseAction(target, action);
    action->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    for (auto& action : it->second.actions) {
        if (action->getTag() == tag) {
            // Return straight after this: the removal changes the list being looped over and may
            // erase the whole entry.
            removeAction(action.get());
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // Matches are collected first, since removeAction changes the list.
    std::vector<RefPtr<Action>> matching;
    for (auto& action : it->second.actions)
        if (action->getTag() == tag) matching.push_back(action);
    for (auto& action : matching) removeAction(action.get());
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (auto& action : it->second.actions)
        if (action->getTag() == tag) return action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? 0 : it->second.actions.size();
}

// Creates an entry even for a node without actions, so one added later waits too, even if
// addAction is told paused = false.
void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    auto [it, inserted] = _targets.try_emplace(target);
    if (inserted) _order.push_back(target);
    it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    it->second.paused = false;
    // An entry that existed only to hold the pause is no longer needed.
    forgetTargetIfEmpty(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void ActionManager::update(float dt) {
    // Nodes and actions added during this update are not in the copies and get their first step in
    // the next one. Removed ones are still in the copies, hence the lookups before each use.
    auto order = _order;
    for (Node* target : order) {
        auto it = _targets.find(target);
        if (it == _targets.end() || it->second.paused) continue;
        // The node may lose its last owner in one of its actions (remove-self); keep it for the step.
        RefPtr<Node> keepTarget(target);
        auto actions = it->second.actions;
        for (auto& action : actions) {
            // An earlier action in this loop may have removed this one.
            if (!isRegistered(target, action.get())) continue;
            action->step(dt);
            // The step may have removed the action itself, in which case removal has already
            // stopped it; the second check prevents another stop().
            if (action->isDone() && isRegistered(target, action.get())) {
                eraseAction(target, action.get());
                action->stop();
            }
        }
    }
}

// Compares addresses only and does not touch the node or the action, so it also works for a node
// that is already gone.
bool ActionManager::isRegistered(const Node* target, const Action* action) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return false;
    const auto& actions = it->second.actions;
    return std::any_of(actions.begin(), actions.end(),
                       [&](const auto& a) { return a.get() == action; });
}

// Only takes the action off the list; calling stop() is left to the caller.
void ActionManager::eraseAction(Node* target, const Action* action) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& actions = it->second.actions;
    auto found = std::find_if(actions.begin(), actions.end(),
                              [&](const auto& a) { return a.get() == action; });
    if (found != actions.end()) actions.erase(found);
    forgetTargetIfEmpty(target);
}

void ActionManager::forgetTargetIfEmpty(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end() && it->second.actions.empty() && !it->second.paused) {
        _targets.erase(it);
        std::erase(_order, target);
    }
}

}  // namespace kt
