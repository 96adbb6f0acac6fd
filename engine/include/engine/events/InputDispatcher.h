#pragma once

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/InputEvent.h"
#include "engine/events/Listener.h"

namespace engine {

class Node;

// Delivers touches and keys to listeners.
//
// Order, worked out afresh for every event:
//  1. fixed-priority listeners with priority < 0, ascending (ties: the one added first);
//  2. scene-graph listeners in the reverse of the running scene's drawing order (children with z < 0,
//     then the node, then the other children, recursively), so the node drawn on top is asked first;
//     several listeners on one node: the one added last first;
//  3. fixed-priority listeners with priority > 0, ascending (ties: the one added first).
// A scene-graph listener is skipped while its node is not in the running scene, not running or its
// listeners are paused. Visibility plays no part: hidden nodes still get events.
//
// Touches: began asks each enabled listener in that order; onTouchBegan returning true claims the touch
// id, and a swallowing claimer stops the asking. Moved, ended and cancelled go, in the same order, only
// to the claimers that are still registered, enabled and active. After ended or cancelled the claims
// and the Touch object of that id are dropped. Keys go to every enabled, active keyboard listener in the
// same order; nothing swallows them.
//
// Listeners may be added or removed, and nodes removed or scenes replaced, from inside a callback: each
// event walks a snapshot of the listeners it started with, a listener removed meanwhile is not called
// again, and one added meanwhile is first asked on the next event.
class InputDispatcher {
  public:
    InputDispatcher();
    ~InputDispatcher();

    // The dispatcher the running scene's input goes through (the director's); null when none.
    static InputDispatcher* current();
    static void setCurrent(InputDispatcher* dispatcher);

    // A listener added for a node that is not running starts paused; the node's onEnter resumes it.
    void addListener(RefPtr<Listener> listener, Node* node);
    // Lower values are asked first; used by listeners not tied to a node. 0 is refused: that place
    // belongs to the scene graph.
    void addListener(RefPtr<Listener> listener, int priority);
    void removeListener(Listener* listener);
    // Removes the listeners bound to node (and to its whole subtree when recursive).
    void removeListenersOf(Node* node, bool recursive = false);
    void pauseListenersOf(Node* node, bool recursive = false);
    void resumeListenersOf(Node* node, bool recursive = false);
    void removeAllListeners();

    // Touch phases in view pixels and design units, as the director hands them over each frame.
    // Moved, ended and cancelled first move the touch to the given location. Phases other than began
    // are ignored for an id with no touch in progress; a began for an id still in progress first
    // cancels the old touch, so its claimers see it end.
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& viewPoint, const Vec2& designPoint);
    void dispatchKey(int keyCode, bool pressed);

    // Registered listeners.
    size_t getListenerCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
