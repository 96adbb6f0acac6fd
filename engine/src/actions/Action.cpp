#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

static_assert(BoundedAction::kTimeTolerance == Scheduler::kTimeTolerance);

void Action::startWithTarget(Node* target) {
    target_ = target;
    ++startCount_;
}

void Action::stop() {
    target_ = nullptr;
}

void BoundedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    stepped_ = false;
}

bool BoundedAction::isDone() const {
    return stepped_ && elapsed_ >= duration_ - kTimeTolerance;
}

double BoundedAction::progress() const {
    if (elapsed_ >= duration_ - kTimeTolerance) return 1.0;
    return std::max(0.0, elapsed_ / duration_);
}

void TimedAction::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    stepped_ = true;
    update(progress());
}

bool TimedAction::checkDuration(double duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0.0) return true;
    ENGINE_LOGE("actions", "%s: duration %f is not a finite, non-negative time", what, duration);
    return false;
}

void InstantAction::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    if (stepped_) return;
    stepped_ = true;
    update(1.0);
}

}  // namespace engine
