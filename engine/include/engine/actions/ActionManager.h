#pragma once

#include <cstddef>
#include <memory>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node, once per frame from the director's update phase.
// Actions may start or stop actions (of any node) while being stepped, stop all actions of their own
// node or take it off the stage. Nodes are stepped in the order their first action arrived, each
// node's actions in the order they were added. An action added during an update starts there and
// then: before the update ends it gets a step of 0 (its start state; an instant acts), and its time
// counts from the next frame. A finished action is stopped and removed in the update it finishes in.
// The manager holds its actions, not their nodes: a node drops its actions when it is destroyed.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // The manager that runs the nodes' own action calls (the director's); null when none.
    static ActionManager* current();
    static void setCurrent(ActionManager* manager);

    // Starts the action on the node. `paused` gives the node's state when it has no actions yet; a
    // node that has some keeps its state. An action that already runs is refused.
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    // Removing stops the action (see Action::stop).
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeActionsOf(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    // Actions added and not yet finished or removed.
    size_t getRunningActionCount(const Node* target) const;
    // A paused node's actions keep their time until it is resumed.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    // While set (the director's input phase), new actions get a step of 0 in the coming update and
    // count their time from the next frame, as actions started inside an update do.
    void setHoldNewUntilNextUpdate(bool hold);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
