/*
 * Turns the time of a parent action into local fractions for its children. Sequence, Spawn and
 * Repeat receive a fraction through ActionInterval::step and scale it by their duration, while
 * RepeatForever overrides step and counts seconds itself. A child is started, updated up to 1,
 * then stopped. A child's update can run code that stops or restarts the parent, so the loops
 * compare _run with the value saved on entry and check _target before touching the child again.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

namespace kt {

namespace {
// The same slack as a single action's end: a part ends on the frame its time is reached
// even when 1/60 s steps add up to a hair less.
constexpr float kTimeSlack = 1e-5f;

// The result can be shorter than the input, so sizes and indexes must be taken from the kept list.
// Each RefPtr holds its action for as long as the composite keeps the list.
std::vector<RefPtr<FiniteTimeAction>> retained(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* action : actions)
        if (action) kept.emplace_back(action);
    return kept;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions)
        copies.push_back(static_cast<FiniteTimeAction*>(action->clone()));
    return copies;
}

// Reversed actions in reverse order; empty when one of them has no reverse.
std::vector<FiniteTimeAction*> reverses(const std::vector<RefPtr<FiniteTimeAction>>& actions,
                                        bool backwards) {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions) {
        auto* back = static_cast<FiniteTimeAction*>(action->reverse());
        // One part without a reverse voids the whole list; callers notice it by the size mismatch.
        if (!back) return {};
        reversed.push_back(back);
    }
    if (backwards) std::reverse(reversed.begin(), reversed.end());
    return reversed;
}
}  // namespace

// --- Sequence ------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions = retained(actions);
    float total = 0;
    for (const auto& action : _actions) {
        // Parts of 1, 0.5 and 2 s get the starts 0, 1 and 1.5, with a total of 3.5. The starts are
        // fixed here, so a part's duration must not change afterwards.
        _starts.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

Sequence* Sequence::clone() const { return create(clones(_actions)); }

Sequence* Sequence::reverse() const {
    auto reversed = reverses(_actions, true);
    // An empty sequence passes this test, as both sizes are 0, and its reverse is another empty
    // sequence.
    if (reversed.size() != _actions.size()) return nullptr;
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
    // An update still on the call stack sees the new number and leaves the new run alone.
    ++_run;
}

void Sequence::stop() {
    // Only the current part can be running: earlier ones were stopped when they ended and later
    // ones have not been started.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float now = t * _duration;
    const unsigned run = _run;
    // One call can pass through several parts. With parts of 1 s and 2 s, a frame at now = 1.5
    // gives the first update(1) and stop, then starts the second and updates it at (1.5 - 1) / 2 =
    // 0.25.
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            action->startWithTarget(_target);
            _currentStarted = true;
        }
        const float start = _starts[_current];
        const float length = action->getDuration();
        // The last action ends only with the sequence, so an ease that overshoots the end
        // (back, elastic) carries it past its end and back.
        const bool last = _current + 1 == _actions.size();
        // At t == 1 every part left is run to its end, so a long frame skips none. The length test
        // ends instant parts at once and keeps zero out of the division below.
        const bool ends = t == 1 || length <= 0 || (!last && now + kTimeSlack >= start + length);
        if (!ends) {
            action->update((now - start) / length);
            return;
        }
        action->update(1);
        // What the action did (a call, a removal) may have stopped or restarted this sequence.
        if (run != _run || !_target) return;
        // Reached only if the run is unchanged. After a restart, these lines would stop a part and
        // advance _current in the new run.
        action->stop();
        _currentStarted = false;
        ++_current;
    }
}

// --- Spawn ---------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return make<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    _actions = retained(actions);
    float longest = 0;
    for (const auto& action : _actions) longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const { return create(clones(_actions)); }

Spawn* Spawn::reverse() const {
    // The order is kept, since the parts start together.
    auto reversed = reverses(_actions, false);
    if (reversed.size() != _actions.size()) return nullptr;
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _finished.assign(_actions.size(), false);
    for (auto& action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    // Before the first start _finished is empty, so no part is stopped. Parts that ended by
    // themselves were already stopped in update.
    for (std::size_t i = 0; i < _actions.size() && i < _finished.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    // With all parts marked, a second stop reaches none of them.
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * _duration;
    const unsigned run = _run;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Checked for each part, because an update short of the end can also stop or restart the
        // spawn.
        if (!_target || run != _run) return;
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i].get();
        const float length = action->getDuration();
        // The longest actions end only with the spawn (see the sequence above).
        const bool ends =
            t == 1 || length <= 0 || (length < _duration && now + kTimeSlack >= length);
        // With parts of 1 s and 2 s at now = 1.5, the first ends with update(1) and is skipped
        // from then on, while the second gets 1.5 / 2 = 0.75.
        if (!ends) {
            action->update(now / length);
            continue;
        }
        action->update(1);
        if (!_target || run != _run) return;
        action->stop();
        _finished[i] = true;
    }
}

// --- Repeat --------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    // The other methods use _inner without a null check, so a null action is refused here.
    if (!action) return false;
    _inner = action;
    _times = times;
    // An action of 0.5 s run 4 times lasts 2 s. With times = 0 the duration is 0 and update never
    // enters its loop, so the repeat is done after its first step without starting the inner
    // action.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(_inner->clone()), _times);
}

Repeat* Repeat::reverse() const {
    auto* back = static_cast<FiniteTimeAction*>(_inner->reverse());
    return back ? create(back, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
    ++_run;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const float now = t * _duration;
    const float length = _inner->getDuration();
    const unsigned run = _run;
    // With rounds of 0.5 s, one already completed and now = 1.2, the second round ends (1.2 >=
    // 1.0) and the third starts and gets (1.2 - 1.0) / 0.5 = 0.4. An instant inner action runs all
    // its rounds in one call.
    while (_target && _completed < _times) {
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        const float roundStart = length * static_cast<float>(_completed);
        const bool lastRound = _completed + 1 == _times;
        const bool ends =
            t == 1 || length <= 0 || (!lastRound && now + kTimeSlack >= roundStart + length);
        if (!ends) {
            _inner->update((now - roundStart) / length);
            return;
        }
        _inner->update(1);
        if (run != _run || !_target) return;
        _inner->stop();
        _innerStarted = false;
        ++_completed;
    }
}

// --- RepeatForever -------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return make<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    _inner = action;
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(static_cast<FiniteTimeAction*>(_inner->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    auto* back = static_cast<FiniteTimeAction*>(_inner->reverse());
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    ++_run;
    // The inner action is started here rather than on the first step, so stop can pass straight on
    // to it without a started flag.
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const float length = _inner->getDuration();
    const unsigned run = _run;
    _elapsed += dt;
    // With a 0.5 s action, _elapsed = 0.4 and dt = 0.3, the sum 0.7 ends the round; the inner
    // action restarts, 0.2 s is left, and the next pass updates it at 0.4.
    while (_target) {
        if (length > 0 && _elapsed + kTimeSlack < length) {
            // A round ended by the slack leaves _elapsed a hair below 0 after the subtraction; the
            // clamp keeps the fraction from going negative.
            _inner->update(std::max(0.0f, _elapsed) / length);
            return;
        }
        _inner->update(1);
        if (run != _run || !_target) return;
        _inner->stop();
        _inner->startWithTarget(_target);
        // Without this return a zero length would loop forever, as subtracting it uses up no time.
        if (length <= 0) return;
        _elapsed -= length;
    }
}

}  // namespace kt
