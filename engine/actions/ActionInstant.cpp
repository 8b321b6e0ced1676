/*
 * Makes changes to a node, or calls a function, in one update. The fraction passed in is ignored,
 * so every call to update applies the whole effect. Node changes go through _target and do nothing
 * when it is null. Clones are built through create from the stored settings, not from the running
 * state.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace kt {

Show* Show::create() { return make<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the first state, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) { return make<Place>(position); }
bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}
Place* Place::clone() const { return create(_position); }
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    // Keep this the last statement: removing the node may stop this action and clear _target.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return make<CallFunc>(std::move(function));
}
bool CallFunc::init(std::function<void()> function) {
    _function = std::move(function);
    return true;
}
CallFunc* CallFunc::clone() const { return create(_function); }
// A call cannot be undone, so the reverse makes the same call. Returning null instead would leave
// any sequence or spawn holding this action without a reverse.
CallFunc* CallFunc::reverse() const { return create(_function); }
void CallFunc::update(float) {
    // The function may stop this action (removing its node); stay alive until it returns.
    RefPtr<CallFunc> keep(this);
    // An empty std::function throws when called, hence the test. No target is needed here, unlike
    // in CallFuncN.
    if (_function) _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return make<CallFuncN>(std::move(function));
}
bool CallFuncN::init(std::function<void(Node*)> function) {
    _function = std::move(function);
    return true;
}
CallFuncN* CallFuncN::clone() const { return create(_function); }
CallFuncN* CallFuncN::reverse() const { return create(_function); }
void CallFuncN::update(float) {
    // The running function is stored in this object, so losing the last reference during the call
    // would destroy it while it runs.
    RefPtr<CallFuncN> keep(this);
    if (_function && _target) _function(_target);
}

}  // namespace kt
