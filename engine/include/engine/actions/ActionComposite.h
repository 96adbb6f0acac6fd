#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/actions/TimedAction.h"

namespace engine {

// Composites are driven by their own steps. Driven through update(t) instead (under an ease),
// they only move forward: a curve that turns back holds them where they are.
class ActionComposite : public TimedAction {
  protected:
    explicit ActionComposite(double duration) : TimedAction(duration) {}
    // Steps forward to time t * duration; t >= 1 finishes every part.
    void seek(double t);
    // Steps `inner` by dt, starting it again each time it finishes and handing on the time it
    // overshot, until the time is used up or `completed` reaches `limit`. A zero-length inner action
    // runs once per call. Returns false when this action was stopped meanwhile.
    bool loop(BoundedAction& inner, bool& innerStarted, uint64_t& completed, uint64_t limit, double dt);
};

// Runs its parts one after another. A part starts (reading its start values) when the sequence
// reaches it, in the same step as the previous part ends, with the time that part overshot.
class Sequence : public ActionComposite {
  public:
    // Null when the list is empty or holds a null action.
    static RefPtr<Sequence> create(std::vector<RefPtr<BoundedAction>> actions);
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<BoundedAction>> actions) {
        return create(std::vector<RefPtr<BoundedAction>>(actions));
    }

    void start(Node* target) override;
    void step(double dt) override;
    void update(double t) override;
    void stop() override;
    bool isDone() const override;

  private:
    Sequence(std::vector<RefPtr<BoundedAction>> actions, double duration)
        : ActionComposite(duration), actions_(std::move(actions)) {}

    std::vector<RefPtr<BoundedAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its inner action `count` times back to back; counts and durations are 64-bit wide, so
// 4294967295 repeats are fine. One big step may cross several iterations. An inner action of
// zero length runs once per step, so a step never loops without end.
class Repeat : public ActionComposite {
  public:
    static RefPtr<Repeat> create(RefPtr<BoundedAction> inner, uint32_t count);

    void start(Node* target) override;
    void step(double dt) override;
    void update(double t) override;
    void stop() override;
    bool isDone() const override;

    uint64_t getCompletedCount() const { return completed_; }

  private:
    Repeat(RefPtr<BoundedAction> inner, uint32_t count, double duration)
        : ActionComposite(duration), inner_(std::move(inner)), count_(count) {}

    RefPtr<BoundedAction> inner_;
    uint64_t count_;
    uint64_t completed_ = 0;
    bool innerStarted_ = false;
};

// Repeats its inner action for ever; its duration is infinite, so as the last part of a sequence it
// keeps the sequence running. Like Repeat, a zero-length inner action runs once per step.
class RepeatForever : public ActionComposite {
  public:
    static RefPtr<RepeatForever> create(RefPtr<BoundedAction> inner);

    void start(Node* target) override;
    void step(double dt) override;
    // No position on an endless timeline: ignored.
    void update(double t) override { (void)t; }
    void stop() override;
    bool isDone() const override { return false; }

  private:
    explicit RepeatForever(RefPtr<BoundedAction> inner);

    RefPtr<BoundedAction> inner_;
    uint64_t completed_ = 0;
    bool innerStarted_ = false;
};

}  // namespace engine
