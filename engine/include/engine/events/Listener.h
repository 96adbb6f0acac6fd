#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

// The engine's key code of the back key (Escape / Android back).
inline constexpr int kKeyBack = 6;
// The engine's key codes of the undo and redo shortcuts (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y).
inline constexpr int kKeyUndo = 7;
inline constexpr int kKeyRedo = 8;

class Listener : public Ref {
  public:
    enum class Type { Touch, Key };

    // A disabled listener is asked nothing. Disabling a touch listener also drops its claims: it gets no
    // further phase of a touch it had claimed, even if it is enabled again before that touch ends.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Node whose place in the drawing order gives the priority; null for fixed priority.
    Node* getSceneGraphNode() const { return node_; }
    bool isRegistered() const { return registered_; }
    // Paused while its node is off stage (registered before onEnter, or after onExit).
    bool isPaused() const { return paused_; }

  protected:
    explicit Listener(Type type) : type_(type) {}

  private:
    friend class InputDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;
};

// One touch at a time: began claims it (returns true); moved, ended and cancelled then reach only
// the listeners that claimed it. Swallowing keeps a claimed touch from listeners asked later.
// Without an onTouchBegan the listener never claims anything.
class TouchListener : public Listener {
  public:
    static RefPtr<TouchListener> create();

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    // Touch ids this listener has claimed and not yet seen end.
    std::vector<int> claimedTouches;

  private:
    TouchListener() : Listener(Type::Touch) {}
    bool swallowTouches_ = false;
};

class KeyListener : public Listener {
  public:
    static RefPtr<KeyListener> create();

    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;

  private:
    KeyListener() : Listener(Type::Key) {}
};

}  // namespace engine
