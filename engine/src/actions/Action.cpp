/*
 * Keeps the books of a running action: its target, how often it was started and how much time it
 * has had.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Scheduler.h"

namespace engine {

static_assert(BoundedAction::kTimeTolerance == Scheduler::kTimeTolerance);

void Action::start(Node* target) {
    target_ = target;
    ++startCount_;
}

void Action::stop() {
    target_ = nullptr;
}

void BoundedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    stepped_ = false;
}

// Needs a step first, so an action of zero duration is not done before it has acted.
bool BoundedAction::isDone() const {
    return stepped_ && elapsed_ >= duration_ - kTimeTolerance;
}

double BoundedAction::progress() const {
    // A zero duration returns here, before the division.
    if (elapsed_ >= duration_ - kTimeTolerance) return 1.0;
    return std::max(0.0, elapsed_ / duration_);
}

}  // namespace engine
