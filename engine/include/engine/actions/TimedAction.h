#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

// An action that spreads its change over its duration.
class TimedAction : public BoundedAction {
  public:
    void step(double dt) override;

  protected:
    explicit TimedAction(double duration) : BoundedAction(duration) {}
    // Durations must be finite and not negative; logs and returns false otherwise.
    static bool checkDuration(double duration, const char* what);
};

// Timed actions. Every create(...) returns null (and logs) when the duration is negative or not
// finite, or when another argument makes no sense. "To" actions read the target's value when they
// start and reach the given value exactly at t = 1.

class MoveBy : public TimedAction {
  public:
    static RefPtr<MoveBy> create(double duration, const Vec2& delta);
    void start(Node* target) override;
    void update(double t) override;

  protected:
    MoveBy(double duration, const Vec2& delta) : TimedAction(duration), delta_(delta) {}

    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;
};

class MoveTo : public MoveBy {
  public:
    static RefPtr<MoveTo> create(double duration, const Vec2& position);
    void start(Node* target) override;

  private:
    MoveTo(double duration, const Vec2& position) : MoveBy(duration, Vec2()), destination_(position) {}

    Vec2 destination_;
};

// Scales to a uniform scale or to separate X and Y scales.
class ScaleTo : public TimedAction {
  public:
    static RefPtr<ScaleTo> create(double duration, float scale);
    static RefPtr<ScaleTo> create(double duration, float scaleX, float scaleY);
    void start(Node* target) override;
    void update(double t) override;

  private:
    ScaleTo(double duration, float scaleX, float scaleY)
        : TimedAction(duration), endX_(scaleX), endY_(scaleY) {}

    float endX_;
    float endY_;
    float startX_ = 1.0f;
    float startY_ = 1.0f;
};

// Turns to an angle the short way: the turn is normalised into (-180, 180] degrees, and the
// rotation ends on exactly the given angle.
class RotateTo : public TimedAction {
  public:
    static RefPtr<RotateTo> create(double duration, float degrees);
    void start(Node* target) override;
    void update(double t) override;

  private:
    RotateTo(double duration, float degrees) : TimedAction(duration), end_(degrees) {}

    float end_;
    float start_ = 0.0f;
    float diff_ = 0.0f;
};

class RotateBy : public TimedAction {
  public:
    static RefPtr<RotateBy> create(double duration, float degrees);
    void start(Node* target) override;
    void update(double t) override;

  private:
    RotateBy(double duration, float degrees) : TimedAction(duration), delta_(degrees) {}

    float delta_;
    float start_ = 0.0f;
};

// Moves by delta in a straight line while hopping `jumps` times, each hop `height` high:
// y gains height * 4 * f * (1 - f) with f = fmod(t * jumps, 1). Delta (0, 0) jumps in place.
class JumpBy : public TimedAction {
  public:
    static RefPtr<JumpBy> create(double duration, const Vec2& delta, float height, int jumps);
    void start(Node* target) override;
    void update(double t) override;

  protected:
    JumpBy(double duration, const Vec2& delta, float height, int jumps)
        : TimedAction(duration), delta_(delta), height_(height), jumps_(jumps) {}

    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 end_;
};

class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(double duration, const Vec2& position, float height, int jumps);
    void start(Node* target) override;

  private:
    JumpTo(double duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), destination_(position) {}

    Vec2 destination_;
};

// Blinks `count` times: with slice = 1 / count the node is visible while fmod(t, slice) > slice / 2.
// Stopping (at the end or early) gives the node back the visibility it had at the start.
class Blink : public TimedAction {
  public:
    static RefPtr<Blink> create(double duration, int count);
    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    Blink(double duration, int count) : TimedAction(duration), count_(count) {}

    int count_;
    bool originalVisible_ = true;
};

// Fades from the opacity the node has at the start to 255 (FadeIn) or 0 (FadeOut), rounding to
// the nearest step.
class FadeTo : public TimedAction {
  public:
    static RefPtr<FadeTo> create(double duration, uint8_t opacity);
    void start(Node* target) override;
    void update(double t) override;

  protected:
    FadeTo(double duration, uint8_t opacity) : TimedAction(duration), end_(opacity) {}

  private:
    uint8_t end_;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(double duration);

  private:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(double duration);

  private:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Does nothing for its duration.
class Delay : public TimedAction {
  public:
    static RefPtr<Delay> create(double duration);

  private:
    explicit Delay(double duration) : TimedAction(duration) {}
};

}  // namespace engine
