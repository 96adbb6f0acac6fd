#pragma once

#include "engine/actions/TimedAction.h"

namespace engine {

// Runs an inner timed action along a curve: the inner action gets update(ease(t)) and lasts as
// long as the inner action. Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1.
class ActionEase : public TimedAction {
  public:
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  protected:
    explicit ActionEase(RefPtr<TimedAction> inner);
    virtual double ease(double t) const = 0;
    // Logs and returns false when inner is null.
    static bool checkInner(const TimedAction* inner, const char* what);

  private:
    RefPtr<TimedAction> inner_;
};

// The four-piece bouncing parabola (7.5625, 2.75): lands at 1, bounces three times lower each time.
class EaseBounceOut : public ActionEase {
  public:
    static RefPtr<EaseBounceOut> create(RefPtr<TimedAction> inner);
    static double curve(double t);

  protected:
    double ease(double t) const override { return curve(t); }

  private:
    using ActionEase::ActionEase;
};

inline constexpr double kEaseBackOvershoot = 1.70158;

// Overshoots past the end, then settles: with u = t - 1, u * u * ((s + 1) * u + s) + 1.
class EaseBackOut : public ActionEase {
  public:
    static RefPtr<EaseBackOut> create(RefPtr<TimedAction> inner);
    static double curve(double t);

  protected:
    double ease(double t) const override { return curve(t); }

  private:
    using ActionEase::ActionEase;
};

// Pulls back below the start before going: t * t * ((s + 1) * t - s).
class EaseBackIn : public ActionEase {
  public:
    static RefPtr<EaseBackIn> create(RefPtr<TimedAction> inner);
    static double curve(double t);

  protected:
    double ease(double t) const override { return curve(t); }

  private:
    using ActionEase::ActionEase;
};

}  // namespace engine
