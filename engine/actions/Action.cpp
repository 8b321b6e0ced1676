/*
 * Base life cycle of an action: starting binds a target, and each step turns frame time into a
 * fraction for update, which subclasses override.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace kt {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }
bool Action::isDone() const { return true; }
void Action::step(float) {}
void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(duration, 0.0f);
    _elapsed = 0;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

bool ActionInterval::isDone() const { return _done; }

void ActionInterval::step(float dt) {
    _elapsed += dt;
    // A little slack so that an action of 0.2 s stepped at 1/60 s ends on the 12th frame.
    constexpr float kSlack = 1e-5f;
    const float t = _duration <= 0 ? 1.0f : std::clamp(_elapsed / _duration, 0.0f, 1.0f);
    const bool finished = _duration <= 0 || _elapsed + kSlack >= _duration;
    // Pass exactly 1 on the last step, even when the slack ends it early: the composites compare t
    // with 1 to close their remaining parts.
    update(finished ? 1.0f : t);
    _done = finished;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update, so that an update which restarts this action leaves it not done.
    _done = true;
    update(1.0f);
}

}  // namespace kt
