#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kt {

constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

using SchedulerCallback = std::function<void(float)>;

// Timed callbacks per target. A callback runs after its first delay (or its interval when
// there is no delay) and then every interval, repeat + 1 times in all (or forever). Time is
// carried over exactly between firings so the firing times do not depend on the frame rate.
// Callbacks added during an update start counting with the next update.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void schedule(SchedulerCallback callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // A per-frame callback; lower priorities run first. Per-frame callbacks run before timers.
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerCallback update);
    void unscheduleUpdate(void* target);

    // Pausing a target holds all its callbacks; its timers keep their elapsed time.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct Timer;
    struct UpdateEntry;
    void compact();

    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    std::vector<std::shared_ptr<Timer>> _timers;
    std::unordered_set<const void*> _pausedTargets;
    float _timeScale = 1.0f;
    bool _updating = false;
};

}  // namespace kt
