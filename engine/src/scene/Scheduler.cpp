/*
 * Runs callbacks after a delay or at an interval, driven by update(). Each entry is listed in
 * entries_, which gives the calling order, and in byKey_, which finds it by target and key.
 * Callbacks may schedule and unschedule while an update runs, so update() walks a snapshot and
 * drop() only marks entries until the loop has ended. Pausing is kept per target, apart from the
 * entries.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

struct Scheduler::Entry {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;  // delay for a once-callback
    double elapsed = 0.0;
    bool once = false;
    // Lets a running update skip an entry that an earlier callback dropped, since the snapshot
    // still lists it.
    bool removed = false;
    bool held = false;  // skips the update of the frame that scheduled it
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleOnce(const void* target, const std::string& key, double delay, Callback callback,
                             bool paused) {
    add(target, key, delay, true, std::move(callback), paused);
}

void Scheduler::schedule(const void* target, const std::string& key, double interval, Callback callback,
                         bool paused) {
    add(target, key, interval, false, std::move(callback), paused);
}

void Scheduler::add(const void* target, const std::string& key, double interval, bool once, Callback callback,
                    bool paused) {
    if (!callback) {
        ENGINE_LOGE("scheduler", "schedule \"%s\": empty callback ignored", key.c_str());
        return;
    }
    if (!std::isfinite(interval) || interval < 0.0) {
        ENGINE_LOGE("scheduler", "schedule \"%s\": bad time %f, using 0", key.c_str(), interval);
        // Zero is a valid time: a repeating entry then runs on every update, a once-entry on the
        // first that reaches it.
        interval = 0.0;
    }
    // The flag counts only for a target with nothing scheduled yet. A target that already has
    // entries keeps its present state, running or paused.
    if (paused && !hasEntries(target)) pausedTargets_.insert(target);

    auto found = byKey_.find(Key(target, key));
    if (found != byKey_.end()) drop(found->second);

    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = interval;
    entry->once = once;
    entry->held = holdNew_;
    entries_.push_back(entry);
    byKey_[Key(target, key)] = std::move(entry);
}

// Forgets an entry; while updating, the list keeps it (marked) so that a running callback stays alive.
void Scheduler::drop(const std::shared_ptr<Entry>& entry) {
    if (entry->removed) return;
    entry->removed = true;
    auto found = byKey_.find(Key(entry->target, entry->key));
    // The mapping is erased only if it still points at this entry, so another entry under the same
    // key keeps its place.
    if (found != byKey_.end() && found->second == entry) byKey_.erase(found);
    if (updating_) {
        needsPurge_ = true;
    } else {
        std::erase(entries_, entry);
    }
}

bool Scheduler::hasEntries(const void* target) const {
    // Keys sort by target first and an empty string sorts before any other, so this lands on the
    // target's first entry if it has one.
    auto it = byKey_.lower_bound(Key(target, std::string()));
    return it != byKey_.end() && it->first.first == target;
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    auto found = byKey_.find(Key(target, key));
    if (found == byKey_.end()) return;
    // A copy, because drop() erases the map slot that found points to.
    auto entry = found->second;
    drop(entry);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto it = byKey_.lower_bound(Key(target, std::string()));
         it != byKey_.end() && it->first.first == target; ++it) {
        // Collected first, since drop() erases from byKey_ and would invalidate the iterator of
        // this loop.
        doomed.push_back(it->second);
    }
    for (auto& entry : doomed) drop(entry);
    // The pause mark goes too, so a later object at the same address does not start out paused.
    pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
    // A copy again: outside an update, drop() removes from entries_ itself.
    auto doomed = entries_;
    for (auto& entry : doomed) drop(entry);
    pausedTargets_.clear();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return byKey_.count(Key(target, key)) != 0;
}

// Holds for entries added later as well. Paused time is not counted, because update() skips the
// entry before adding dt.
void Scheduler::pauseTarget(const void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
}

void Scheduler::update(float dt) {
    if (updating_) {
        ENGINE_LOGE("scheduler", "update called from inside an update; ignored");
        return;
    }
    updating_ = true;
    // Entries scheduled by callbacks below are not in this snapshot, so they start with the next update.
    const std::vector<std::shared_ptr<Entry>> due = entries_;
    for (const std::shared_ptr<Entry>& entry : due) {
        if (entry->removed || pausedTargets_.count(entry->target)) continue;
        if (entry->held) {
            // The hold is used up before dt is added, so the skipped frame does not count towards
            // the delay.
            entry->held = false;
            continue;
        }
        entry->elapsed += static_cast<double>(dt);
        // The tolerance lets a sum of frame times that rounding leaves just short of the interval
        // still count as due.
        if (entry->interval > 0.0 && entry->elapsed < entry->interval - kTimeTolerance) continue;

        // The callback gets the time really gathered, not the interval. With interval 1.0 and 2.5
        // gathered it is called once with 2.5; subtracting 1.0 leaves 1.5, which fmod cuts to 0.5
        // for the next round.
        const double elapsed = entry->interval > 0.0 ? entry->elapsed : static_cast<double>(dt);
        if (entry->once) {
            // Dropped before the call, so the callback can schedule the same key again and the new
            // entry stays.
            drop(entry);
        } else if (entry->interval > 0.0) {
            entry->elapsed -= entry->interval;
            // One call per update at most; a long frame does not queue up a burst of calls.
            if (entry->elapsed >= entry->interval)
                entry->elapsed = std::fmod(entry->elapsed, entry->interval);
        }
        // `due` holds the entry, so the callback survives being unscheduled or replaced from inside.
        entry->callback(static_cast<float>(elapsed));
    }
    updating_ = false;
    if (needsPurge_) {
        needsPurge_ = false;
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }
}

}  // namespace engine
