#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

struct Slot {
    RefPtr<Action> action;  // null once removed while an update runs
    bool fresh = false;     // added during the running update and not yet stepped
};

struct Element {
    Node* target = nullptr;  // null once dropped while an update runs
    std::vector<Slot> slots;
    bool paused = false;
};

}  // namespace

// Anything stepped may call back into the manager (add, remove, pause, drop a node). So while an
// update runs nothing is erased, only emptied, and nothing is iterated across a call-out; the
// empty slots and elements go at the end of the update.
struct ActionManager::Impl {
    std::vector<std::unique_ptr<Element>> elements;  // in order of arrival: the stepping order
    std::unordered_map<const Node*, Element*> byTarget;
    bool updating = false;
    bool holdNew = false;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Takes the element's actions out and forgets it, so a node later built at the same address starts
    // afresh.
    std::vector<RefPtr<Action>> drop(Element* element) {
        std::vector<RefPtr<Action>> leaving;
        for (Slot& slot : element->slots) {
            if (slot.action) leaving.push_back(std::move(slot.action));
        }
        byTarget.erase(element->target);
        element->target = nullptr;
        element->slots.clear();
        purge();
        return leaving;
    }

    void purge() {
        if (updating) return;
        for (auto& element : elements) {
            auto& slots = element->slots;
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                        slots.end());
            if (slots.empty() && element->target) {
                byTarget.erase(element->target);
                element->target = nullptr;
            }
        }
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [](const std::unique_ptr<Element>& e) { return !e->target; }),
                       elements.end());
    }

    // Steps the actions of every unpaused node that were there when the round began: the settled ones,
    // or (fresh) those started since. Indices, not iterators: the lists grow while we go.
    // Returns whether any fresh action was stepped.
    bool stepAll(double seconds, bool fresh) {
        bool steppedFresh = false;
        const size_t elementCount = elements.size();
        for (size_t i = 0; i < elementCount; ++i) {
            Element* element = elements[i].get();
            if (!element->target || element->paused) continue;
            // The target must outlive its actions' steps, even if one of them takes it off the stage.
            // A node nothing owns yet (count 0) is not held: letting go would destroy it.
            RefPtr<Node> keep;
            if (element->target->getOwnerCount() > 0) keep = element->target;
            const size_t slotCount = element->slots.size();
            for (size_t j = 0; j < slotCount && j < element->slots.size(); ++j) {
                if (!element->target || element->paused) break;
                Slot& slot = element->slots[j];
                if (!slot.action || slot.fresh != fresh) continue;
                slot.fresh = false;
                steppedFresh = steppedFresh || fresh;
                RefPtr<Action> action = slot.action;
                action->step(seconds);
                if (!action->isDone()) continue;
                // Still ours? The step may have removed it, or removed it and run it again elsewhere.
                if (j >= element->slots.size() || element->slots[j].action.get() != action.get()) continue;
                element->slots[j].action.reset();
                action->stop();
            }
        }
        return steppedFresh;
    }

    // Empties the slot holding the action; returns the action to stop, or null when it is not held.
    RefPtr<Action> take(Element* element, const Action* action) {
        for (Slot& slot : element->slots) {
            if (slot.action.get() == action) {
                RefPtr<Action> taken = std::move(slot.action);
                purge();
                return taken;
            }
        }
        return nullptr;
    }
};

namespace {
ActionManager* gCurrent = nullptr;
}  // namespace

ActionManager* ActionManager::current() {
    return gCurrent;
}

void ActionManager::setCurrent(ActionManager* manager) {
    gCurrent = manager;
}

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

// Not stopped: whatever still runs here belongs to nodes that are going away with the director.
ActionManager::~ActionManager() = default;

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOGE("actions", "addAction: null %s ignored", action ? "target" : "action");
        return;
    }
    if (action->getTarget()) {
        ENGINE_LOGE("actions", "addAction: the action already runs (on a node tagged %d); ignored",
                    action->getTarget()->getTag());
        return;
    }
    Element* element = impl_->find(target);
    if (!element) {
        impl_->elements.push_back(std::make_unique<Element>());
        element = impl_->elements.back().get();
        element->target = target;
        element->paused = paused;
        impl_->byTarget[target] = element;
    }
    Action* started = action.get();
    element->slots.push_back(Slot{std::move(action), impl_->updating || impl_->holdNew});
    started->start(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    Element* element = impl_->find(action->getTarget());
    if (!element) return;
    if (RefPtr<Action> taken = impl_->take(element, action)) taken->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = impl_->find(target);
    if (!element) return;
    if (Action* action = getActionByTag(tag, target)) {
        if (RefPtr<Action> taken = impl_->take(element, action)) taken->stop();
    }
}

void ActionManager::removeActionsOf(Node* target) {
    // Also called from the node's destructor: the target must not be retained here.
    Element* element = impl_->find(target);
    if (!element) return;
    for (const RefPtr<Action>& action : impl_->drop(element)) action->stop();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> leaving;
    for (auto& element : impl_->elements) {
        if (!element->target) continue;
        for (Slot& slot : element->slots) {
            if (slot.action) leaving.push_back(std::move(slot.action));
        }
        element->slots.clear();
        element->target = nullptr;
    }
    impl_->byTarget.clear();
    impl_->purge();
    for (const RefPtr<Action>& action : leaving) action->stop();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = impl_->find(target)) {
        for (const Slot& slot : element->slots) {
            if (slot.action && slot.action->getTag() == tag) return slot.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getRunningActionCount(const Node* target) const {
    const Element* element = impl_->find(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->slots.begin(), element->slots.end(), [](const Slot& s) { return s.action; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = impl_->find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = impl_->find(target)) element->paused = false;
}

void ActionManager::setHoldNewUntilNextUpdate(bool hold) {
    impl_->holdNew = hold;
}

void ActionManager::update(float dt) {
    if (impl_->updating) {
        ENGINE_LOGE("actions", "update: called from inside an update; ignored");
        return;
    }
    double seconds = dt;
    if (!std::isfinite(seconds) || seconds < 0.0) {
        ENGINE_LOGE("actions", "update: bad frame time %f, using 0", seconds);
        seconds = 0.0;
    }
    impl_->updating = true;
    impl_->stepAll(seconds, false);
    // Actions started by the steps above start now: a step of 0 shows their start state (instants
    // act), and their time counts from the next frame. They may start more in turn.
    constexpr int kMaxStartRounds = 64;
    int rounds = 0;
    while (impl_->stepAll(0.0, true)) {
        if (++rounds == kMaxStartRounds) {
            ENGINE_LOGE("actions", "update: actions keep starting actions; the rest wait for the next frame");
            break;
        }
    }
    // Whatever is left fresh (a paused node, a capped chain) is settled from now on.
    for (auto& element : impl_->elements) {
        for (Slot& slot : element->slots) slot.fresh = false;
    }
    impl_->updating = false;
    impl_->purge();
}

}  // namespace engine
