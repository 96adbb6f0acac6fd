/*
 * Runs bounded actions one after another, or one action over and over, on a single target. Each
 * step goes to the part now running, and the time it had left over when it finished goes to what
 * follows within the same step. A part's step or stop may stop or restart the whole composite, so
 * the loops remember the start count and leave without touching the state once their run is over.
 */
#include "engine/actions/ActionComposite.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace engine {
namespace {

// How far past its end a finished part got (a hair below zero when it finished within the
// tolerance), handed on to what follows.
double overshoot(const BoundedAction& part) {
    return part.getElapsed() - part.getDuration();
}

}  // namespace

// ---- ActionComposite

void ActionComposite::seek(double t) {
    // An infinite duration has no point that a fraction t could name.
    if (!target_ || !std::isfinite(duration_)) return;
    // Parts sum their own times, which may fall a rounding step short of ours: at the end, overshoot.
    const double to = t >= 1.0 ? duration_ * (1.0 + 1e-9) + 1e-9 : t * duration_;
    // Only forward: a t that falls back, as under a bouncing ease, steps nothing. The 1e-9 added
    // at the end lets a composite of zero duration get a step above 0, so its parts still act.
    if (to > elapsed_) step(to - elapsed_);
}

// Returns false when the run ended during a call-out. With an inner action of 0.4 s and a dt of
// 1.0, the first round leaves 0.6, the second 0.2, and the third stays under way at 0.2, limit
// permitting.
bool ActionComposite::loop(BoundedAction& inner, bool& innerStarted, uint64_t& completed, uint64_t limit,
                           double dt) {
    const unsigned run = startCount_;
    double remaining = dt;
    while (completed < limit) {
        if (!innerStarted) {
            inner.start(target_);
            innerStarted = true;
        }
        inner.step(remaining);
        if (!isStillRunning(run)) return false;
        if (!inner.isDone()) return true;
        remaining = overshoot(inner);
        // The round is booked before stop, which may call back: a composite stopped from there
        // must not stop the inner action a second time.
        innerStarted = false;
        ++completed;
        inner.stop();
        if (!isStillRunning(run)) return false;
        // A zero-length round uses up no time, so without this RepeatForever would never leave the
        // loop. Such an action gets one round a step.
        if (inner.getDuration() <= 0.0) return true;
    }
    return true;
}

// ---- Sequence

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<BoundedAction>> actions) {
    if (actions.empty()) {
        ENGINE_LOGE("actions", "Sequence: no actions");
        return nullptr;
    }
    double duration = 0.0;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            ENGINE_LOGE("actions", "Sequence: action %zu is null", i);
            return nullptr;
        }
        duration += actions[i]->getDuration();
    }
    return RefPtr<Sequence>(new Sequence(std::move(actions), duration));
}

void Sequence::start(Node* target) {
    ActionComposite::start(target);
    current_ = 0;
    currentStarted_ = false;
}

// With parts of 0.3 s and 0.5 s, a step of 0.4 finishes the first and gives the second 0.1.
// Zero-length parts pass in the same step, since current_ moves on each time.
void Sequence::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    stepped_ = true;
    const unsigned run = startCount_;
    double remaining = dt;
    while (current_ < actions_.size()) {
        // The parts live as long as this sequence, which whoever steps it holds.
        BoundedAction& part = *actions_[current_];
        if (!currentStarted_) {
            part.start(target_);
            currentStarted_ = true;
        }
        part.step(remaining);
        if (!isStillRunning(run)) return;
        if (!part.isDone()) return;
        remaining = overshoot(part);
        currentStarted_ = false;
        ++current_;
        part.stop();
        if (!isStillRunning(run)) return;
    }
}

void Sequence::update(double t) {
    seek(t);
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) {
        // Cleared first, so that a stop coming back from the part finds nothing left to stop.
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    ActionComposite::stop();
}

bool Sequence::isDone() const {
    return stepped_ && current_ >= actions_.size();
}

// ---- Repeat

RefPtr<Repeat> Repeat::create(RefPtr<BoundedAction> inner, uint32_t count) {
    if (!inner) {
        ENGINE_LOGE("actions", "Repeat: null action");
        return nullptr;
    }
    // Zero times an infinite duration would be NaN, hence the separate case for a count of 0.
    const double duration = count == 0 ? 0.0 : static_cast<double>(count) * inner->getDuration();
    return RefPtr<Repeat>(new Repeat(std::move(inner), count, duration));
}

void Repeat::start(Node* target) {
    ActionComposite::start(target);
    completed_ = 0;
    innerStarted_ = false;
}

void Repeat::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    stepped_ = true;
    loop(*inner_, innerStarted_, completed_, count_, dt);
}

void Repeat::update(double t) {
    seek(t);
}

void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionComposite::stop();
}

bool Repeat::isDone() const {
    return stepped_ && completed_ >= count_;
}

// ---- RepeatForever

RepeatForever::RepeatForever(RefPtr<BoundedAction> inner)
    : ActionComposite(std::numeric_limits<double>::infinity()), inner_(std::move(inner)) {}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<BoundedAction> inner) {
    if (!inner) {
        ENGINE_LOGE("actions", "RepeatForever: null action");
        return nullptr;
    }
    return RefPtr<RepeatForever>(new RepeatForever(std::move(inner)));
}

void RepeatForever::start(Node* target) {
    ActionComposite::start(target);
    completed_ = 0;
    innerStarted_ = false;
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    stepped_ = true;
    loop(*inner_, innerStarted_, completed_, std::numeric_limits<uint64_t>::max(), dt);
}

void RepeatForever::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionComposite::stop();
}

}  // namespace engine
