#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// Something that changes a node over time. One instance runs on one target at a time; it may run
// again (on any node) once it has finished or been stopped.
//
// Timing, the same for every action:
// - Time is kept in seconds, in double precision. Once started, an action's elapsed time grows by the
//   dt of every frame it is stepped in (see ActionManager for the frame it is started in).
// - Progress t = min(1, elapsed / duration); a duration of 0 gives t = 1 at the first step.
//   So after k frames of dt an action shows its value at k * dt.
// - An action is done in the step at which elapsed reaches its duration, within kTimeTolerance, so
//   that frames summed in floating point still hit durations given in floats (instants: at their
//   first step). A done action shows t = 1. The manager stops and removes it in that same update,
//   so it stops counting as running.
// - Composite actions hand the time by which a finished part ended off its duration (signed) to
//   the next part or iteration, so timing never drifts, however large a frame is.
class Action : public Ref {
  public:
    // Binds the action to the node and resets its clock; values that move "to" something are read now.
    virtual void start(Node* target);
    // Advances by dt seconds and applies the new progress.
    virtual void step(double dt) = 0;
    // Applies progress t (0 = start, 1 = end) to the target; eases pass curved values, possibly
    // outside 0..1.
    virtual void update(double t) { (void)t; }
    // Detaches from the target. Stopping early leaves the target as it is, except where a class says.
    virtual void stop();
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;
    // False once the action was stopped, or stopped and started again, since `start` was taken from
    // startCount_: a part's step can call out into code that does either.
    bool isStillRunning(unsigned start) const { return target_ && start == startCount_; }

    Node* target_ = nullptr;
    unsigned startCount_ = 0;

  private:
    int tag_ = kInvalidTag;
};

// An action with a known length in seconds (infinite for RepeatForever).
class BoundedAction : public Action {
  public:
    // The scheduler's tolerance, so that an action and a callback due at the same time agree.
    static constexpr double kTimeTolerance = 1e-6;
    double getDuration() const { return duration_; }
    // Seconds stepped since the start; beyond the duration it tells how far the last step overshot.
    double getElapsed() const { return elapsed_; }

    void start(Node* target) override;
    bool isDone() const override;

  protected:
    explicit BoundedAction(double duration) : duration_(duration) {}
    // elapsed / duration within 0..1; 1 once done (and for a zero duration).
    double progress() const;

    double duration_ = 0.0;
    double elapsed_ = 0.0;
    bool stepped_ = false;
};

}  // namespace engine
