#pragma once

#include <functional>
#include <utility>

#include "engine/actions/Action.h"

namespace engine {

// An action that does its whole work in one go, at its first step (or when a sequence reaches it).
class InstantAction : public BoundedAction {
  public:
    void step(double dt) override;

  protected:
    InstantAction() : BoundedAction(0.0) {}
};

// Instant actions act once, at their first step; inside a sequence, when the sequence reaches them.

class Show : public InstantAction {
  public:
    static RefPtr<Show> create();
    void update(double t) override;

  private:
    Show() = default;
};

class Hide : public InstantAction {
  public:
    static RefPtr<Hide> create();
    void update(double t) override;

  private:
    Hide() = default;
};

// Calls a function. The function may start or stop actions of any node, stop all actions of its
// own node or take that node off the stage.
class Call : public InstantAction {
  public:
    // Null when the function is empty.
    static RefPtr<Call> create(std::function<void()> function);
    void update(double t) override;

  private:
    explicit Call(std::function<void()> function) : function_(std::move(function)) {}

    std::function<void()> function_;
};

}  // namespace engine
