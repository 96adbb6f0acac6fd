/*
 * Judges a group of fingers by where each came down, the most down at once, the time taken and
 * whether anything spoiled it; the up() that lifts the last finger gives the verdict.
 */
#include "FingerTaps.h"

void FingerTaps::down(int id, const engine::Vec2& at, double now) {
    if (downAt_.empty()) {
        most_ = 0;
        start_ = now;
        spoiled_ = false;
    }
    downAt_[id] = at;
    // The peak is kept because fingers seldom lift together: two down, then one up and the other
    // up, still gives 2.
    most_ = std::max(most_, static_cast<int>(downAt_.size()));
}

void FingerTaps::moved(int id, const engine::Vec2& at) {
    const auto found = downAt_.find(id);
    if (found != downAt_.end() && found->second.distance(at) > kMostTravel) spoiled_ = true;
}

int FingerTaps::up(int id, const engine::Vec2& at, double now) {
    const auto found = downAt_.find(id);
    if (found == downAt_.end()) return 0;
    // The lift may be the first news of a long move, so its place is checked before the finger is
    // forgotten.
    moved(id, at);
    downAt_.erase(found);
    if (!downAt_.empty()) return 0;
    return mayBeTap(now) ? most_ : 0;
}

void FingerTaps::spoil() {
    spoiled_ = true;
}

void FingerTaps::cancel(int id) {
    if (downAt_.erase(id) != 0) spoiled_ = true;
}

bool FingerTaps::mayBeTap(double now) const {
    return !spoiled_ && (most_ == 2 || most_ == 3) && now - start_ <= kMostSeconds;
}
