// The node's own calls for its actions: the actions module runs them, so it defines them.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Null (and an error line naming the call) while no manager runs actions.
ActionManager* manager(const char* call) {
    ActionManager* actions = ActionManager::current();
    if (!actions) ENGINE_LOGE("node", "%s: no action manager runs", call);
    return actions;
}

}  // namespace

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) {
        ENGINE_LOGE("node", "runAction: null action ignored");
        return nullptr;
    }
    ActionManager* actions = manager("runAction");
    if (!actions) return nullptr;
    actions->addAction(action, this, !isRunning());
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = ActionManager::current()) actions->removeActionsOf(this);
}

void Node::stopAction(Action* action) {
    if (ActionManager* actions = ActionManager::current(); actions && action) actions->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = ActionManager::current()) actions->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    const ActionManager* actions = ActionManager::current();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

size_t Node::getRunningActionCount() const {
    const ActionManager* actions = ActionManager::current();
    return actions ? actions->getRunningActionCount(this) : 0;
}

}  // namespace engine
