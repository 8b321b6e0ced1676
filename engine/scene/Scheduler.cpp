/*
 * Runs per-frame callbacks and timers, matched by target pointer, which serves only as an identity
 * and is never dereferenced here. Entries are held through shared pointers so that update() can
 * walk copies of both lists while callbacks add, cancel or pause work. Cancelling during an update
 * only marks entries dead, and compact() erases them once the walk is over; entries added
 * meanwhile are marked fresh and wait. Pausing is kept per target in one set, shared by both kinds
 * of callback.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace kt {

namespace {
// Stepped clocks add up 1/60 s in floats; a firing is due when this close to its time.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// One timer; elapsed counts towards the delay while waitingForDelay is set and towards the
// interval afterwards.
struct Scheduler::Timer {
    SchedulerCallback callback;
    void* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned timesExecuted = 0;
    double elapsed = 0;
    bool waitingForDelay = false;
    bool dead = false;
    bool fresh = false;  // added during the running update
};

struct Scheduler::UpdateEntry {
    SchedulerCallback callback;
    void* target = nullptr;
    int priority = 0;
    bool dead = false;
    bool fresh = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    // Passing false does not resume a target that is already paused.
    if (paused) _pausedTargets.insert(target);
    for (auto& timer : _timers) {
        // Dead timers are skipped, so a callback on its last run can schedule its own key again
        // and get a new timer.
        if (!timer->dead && timer->target == target && timer->key == key) {
            // Scheduling the same key again changes its timing and keeps it running.
            timer->callback = std::move(callback);
            timer->interval = std::max(0.0f, interval);
            timer->repeat = repeat;
            timer->delay = std::max(0.0f, delay);
            timer->waitingForDelay = delay > 0;
            timer->timesExecuted = 0;
            timer->elapsed = 0;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->waitingForDelay = delay > 0;
    timer->fresh = _updating;
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& timer : _timers)
        if (timer->target == target && timer->key == key) timer->dead = true;
    if (!_updating) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : _timers)
        if (timer->target == target) timer->dead = true;
    for (auto& entry : _updates)
        if (entry->target == target) entry->dead = true;
    // The paused state stays: callbacks the target schedules later wait for its resume.
    if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : _timers) timer->dead = true;
    for (auto& entry : _updates) entry->dead = true;
    // Unlike unscheduleAllForTarget(), this also forgets the pauses.
    _pausedTargets.clear();
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(_timers.begin(), _timers.end(), [&](const auto& timer) {
        return !timer->dead && timer->target == target && timer->key == key;
    });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback update) {
    if (paused) _pausedTargets.insert(target);
    // A target has one live per-frame callback; the old one is marked dead, so a running update
    // skips it without its list changing.
    for (auto& entry : _updates)
        if (!entry->dead && entry->target == target) entry->dead = true;
    auto entry = std::make_shared<UpdateEntry>();
    entry->callback = std::move(update);
    entry->target = target;
    entry->priority = priority;
    entry->fresh = _updating;
    // The upper bound puts the entry after those of equal priority, so equals run in the order
    // they were added: a 0 added to 0, 0, 5 goes to index 2.
    auto at = std::upper_bound(_updates.begin(), _updates.end(), priority,
                               [](int p, const auto& e) { return p < e->priority; });
    _updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& entry : _updates)
        if (entry->target == target) entry->dead = true;
    if (!_updating) compact();
}

void Scheduler::pauseTarget(void* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(void* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return _pausedTargets.count(target) > 0; }

void Scheduler::update(float frameDt) {
    const double dt = static_cast<double>(frameDt) * _timeScale;
    _updating = true;

    auto updates = _updates;
    for (auto& entry : updates) {
        if (entry->dead || entry->fresh || isTargetPaused(entry->target)) continue;
        entry->callback(static_cast<float>(dt));
    }

    // Copied after the per-frame callbacks ran, so it may hold timers they just added; the fresh
    // check keeps those from counting this dt.
    auto timers = _timers;
    for (auto& timer : timers) {
        if (timer->dead || timer->fresh || isTargetPaused(timer->target)) continue;
        timer->elapsed += dt;
        // Fires as often as the elapsed time allows: with interval 0.5 and elapsed 1.2 it fires
        // twice, passing 0.5 each time, and keeps 0.2. Dead and paused are checked again because
        // the callback may have cancelled the timer or paused its target.
        while (!timer->dead && !isTargetPaused(timer->target)) {
            const double due = timer->waitingForDelay ? timer->delay : timer->interval;
            if (timer->elapsed + kTimeEpsilon < due) break;
            double passed = timer->elapsed;
            if (due > 0) {
                // The tolerance can let a firing through slightly early, so the remainder is held
                // at zero or above.
                timer->elapsed = std::max(0.0, timer->elapsed - due);
                passed = due;
            } else {
                timer->elapsed = 0;
            }
            timer->waitingForDelay = false;
            ++timer->timesExecuted;
            // A repeat of 2 ends on the third run, when timesExecuted is 3 and exceeds it.
            const bool last = timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat;
            if (last) timer->dead = true;
            timer->callback(static_cast<float>(passed));
            if (due <= 0) break;  // an every-frame callback fires once per frame
        }
    }

    _updating = false;
    for (auto& entry : _updates) entry->fresh = false;
    for (auto& timer : _timers) timer->fresh = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(_timers, [](const auto& timer) { return timer->dead; });
    std::erase_if(_updates, [](const auto& entry) { return entry->dead; });
}

}  // namespace kt
