#pragma once

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace kt {

template <class T>
concept ActionPointer = std::is_convertible_v<T, FiniteTimeAction*>;

// Actions made of other actions. Null entries in a list are skipped, so the habit of ending a
// list with nullptr does no harm.

// Runs actions one after another. Each starts when the one before it ends, on the exact time
// it ended (the rest of the frame carries over); instant actions fire as soon as reached.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <ActionPointer... Actions>
    static Sequence* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return _actions.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _starts;
    std::size_t _current = 0;
    bool _currentStarted = false;
    unsigned _run = 0;
};

// Runs actions together; it lasts as long as the longest of them.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    template <ActionPointer... Actions>
    static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
    unsigned _run = 0;
};

// Runs an action the given number of times, each time restarted from where the node is.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _completed = 0;
    bool _innerStarted = false;
    unsigned _run = 0;
};

// Runs an action again and again until stopped; never done. The time past the end of one
// round goes to the next. An instant action runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<FiniteTimeAction> _inner;
    float _elapsed = 0;
    unsigned _run = 0;
};

}  // namespace kt
