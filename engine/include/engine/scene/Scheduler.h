#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

// Timed callbacks, keyed by (target, key). Scheduling a key again replaces the earlier callback.
// Callbacks may schedule, unschedule (themselves included) or pause anything while they run; a
// callback scheduled during an update starts counting time with the next update.
class Scheduler {
  public:
    // Receives the time elapsed since it was scheduled (once), since its last call (interval), or dt.
    using Callback = std::function<void(float elapsed)>;

    // Deadlines are met within this much, so that frames summed in floating point still hit them.
    static constexpr double kTimeTolerance = 1e-6;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `paused` gives the target's state when it has nothing scheduled yet; a known target keeps its state.
    // Fires once, in the first update at which the target's unpaused time since scheduling reaches `delay`.
    void scheduleOnce(const void* target, const std::string& key, double delay, Callback callback,
                      bool paused = false);
    // interval 0: every update; otherwise each time `interval` seconds have gathered.
    void schedule(const void* target, const std::string& key, double interval, Callback callback,
                  bool paused = false);
    void unschedule(const void* target, const std::string& key);
    // Also forgets the target's paused state.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;

    // A paused target's callbacks neither run nor gather time.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Runs due callbacks in the order they were scheduled.
    void update(float dt);
    // While set (the director's input phase), new callbacks start counting with the next update, so
    // "after D seconds" is measured from the frame that scheduled them.
    void setHoldNewUntilNextUpdate(bool hold) { holdNew_ = hold; }

  private:
    struct Entry;
    using Key = std::pair<const void*, std::string>;

    void add(const void* target, const std::string& key, double interval, bool once, Callback callback,
             bool paused);
    void drop(const std::shared_ptr<Entry>& entry);
    bool hasEntries(const void* target) const;

    std::vector<std::shared_ptr<Entry>> entries_;
    std::map<Key, std::shared_ptr<Entry>> byKey_;
    std::unordered_set<const void*> pausedTargets_;
    bool updating_ = false;
    bool holdNew_ = false;
    bool needsPurge_ = false;
};

}  // namespace engine
