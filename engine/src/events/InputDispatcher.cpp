/*
 * Delivers touch and key events to registered listeners. For each event it builds a fresh call
 * order: fixed priorities below zero, then listeners tied to nodes of the running scene with the
 * topmost node first, then the other fixed priorities. A touch that begins is offered down that
 * order; a listener that accepts it claims the touch id, and later phases go only to claimers.
 * Callbacks may add, remove, disable or pause listeners midway, so dispatch walks a list of
 * counted references and checks each listener's state again just before calling it.
 */
#include "engine/events/InputDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {

constexpr const char* kTag = "events";

using NodeSet = std::unordered_set<const Node*>;

void collectSubtree(const Node* node, NodeSet& out) {
    out.insert(node);
    for (const auto& child : node->getChildren()) collectSubtree(child.get(), out);
}

NodeSet targetNodes(const Node* node, bool recursive) {
    NodeSet nodes;
    if (recursive) {
        collectSubtree(node, nodes);
    } else {
        nodes.insert(node);
    }
    return nodes;
}

// Positions in drawing order (children with z < 0, the node itself, then the rest) of the nodes in
// `wanted`, sorted by address, in one walk of the tree that allocates nothing: an event comes every
// frame of a drag, and the tree has hundreds of nodes.
void rankDrawingOrder(const Node* node, size_t& next, std::vector<std::pair<const Node*, size_t>>& wanted) {
    // Relies on the children arriving sorted by z: the first loop stops at the first child with z
    // of 0 or more, and the last loop takes up from there.
    const std::vector<Node*>& children = node->getDrawOrder();
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) rankDrawingOrder(*it, next, wanted);
    const auto found = std::lower_bound(wanted.begin(), wanted.end(), node,
                                        [](const auto& entry, const Node* n) { return entry.first < n; });
    if (found != wanted.end() && found->first == node) found->second = next;
    // Every node visited takes a number, wanted or not. For a root with children A (z -1) and B (z
    // 0), A gets 0, the root 1 and B 2.
    ++next;
    for (; it != children.end(); ++it) rankDrawingOrder(*it, next, wanted);
}

bool hasClaim(const TouchListener& listener, int touchId) {
    return std::find(listener.claimedTouches.begin(), listener.claimedTouches.end(), touchId) !=
           listener.claimedTouches.end();
}

}  // namespace

// The registered listeners, in the order they were added, and the touches in progress by id. add
// and removeIf change the list and the registered_ flag together.
struct InputDispatcher::Impl {
    std::vector<RefPtr<Listener>> listeners;
    std::map<int, RefPtr<Touch>> touches;
    unsigned nextOrder = 0;

    static bool isActive(const Listener& l) {
        // registered_ first: the node of an unregistered listener may be gone.
        return l.registered_ && l.enabled_ && !l.paused_ && (l.node_ == nullptr || l.node_->isRunning());
    }

    void add(Listener* listener, Node* node, int priority) {
        if (listener->registered_) {
            ENGINE_LOGE(kTag, "listener is already registered; not added again");
            return;
        }
        listener->registered_ = true;
        listener->node_ = node;
        listener->fixedPriority_ = priority;
        listener->order_ = nextOrder++;
        // A listener added to a node that is not running yet starts paused, and stays silent until
        // resumeListenersOf clears the flag, even if isRunning() turns true before that.
        listener->paused_ = node != nullptr && !node->isRunning();
        listeners.emplace_back(listener);
    }

    // Resets the listener so that it can be added again. Claims go too, or a listener added again
    // in mid-touch would get the rest of a touch it claimed earlier.
    static void unregister(Listener& l) {
        l.registered_ = false;
        l.paused_ = false;
        l.node_ = nullptr;
        if (l.type_ == Listener::Type::Touch) {
            static_cast<TouchListener&>(l).claimedTouches.clear();
        }
    }

    // Takes matching listeners out and keeps the rest in their order. pred sees each listener
    // before unregister clears its node_, which removeListenersOf tests.
    template <typename Pred>
    void removeIf(Pred pred) {
        // The removed listeners die only after the list is consistent again: their callbacks may own
        // nodes whose destruction calls back into the dispatcher.
        std::vector<RefPtr<Listener>> removed;
        auto keep = listeners.begin();
        for (auto& l : listeners) {
            if (pred(*l)) {
                unregister(*l);
                removed.push_back(std::move(l));
            } else {
                *keep++ = std::move(l);
            }
        }
        listeners.erase(keep, listeners.end());
    }

    std::vector<RefPtr<Listener>> ordered(Listener::Type type) const {
        std::vector<Listener*> before, graph, after;
        for (const auto& l : listeners) {
            if (l->type_ != type || !isActive(*l)) continue;
            if (l->node_ != nullptr) {
                graph.push_back(l.get());
            } else {
                (l->fixedPriority_ < 0 ? before : after).push_back(l.get());
            }
        }
        const auto byPriority = [](const Listener* a, const Listener* b) {
            return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                          : a->order_ < b->order_;
        };
        std::sort(before.begin(), before.end(), byPriority);
        std::sort(after.begin(), after.end(), byPriority);

        std::vector<std::pair<size_t, Listener*>> ranked;
        if (!graph.empty()) {
            const SceneHost* host = SceneHost::current();
            // Without a running scene ranked stays empty, and node listeners get nothing while
            // fixed-priority ones still do.
            if (const Node* scene = host != nullptr ? host->getRunningScene() : nullptr) {
                constexpr size_t kUnseen = SIZE_MAX;
                std::vector<std::pair<const Node*, size_t>> rank;
                rank.reserve(graph.size());
                // Several listeners may share a node, so the table is sorted and cut down to one
                // entry per node. The binary searches here and in rankDrawingOrder need that
                // address order.
                for (Listener* l : graph) rank.emplace_back(l->node_, kUnseen);
                std::sort(rank.begin(), rank.end());
                rank.erase(std::unique(rank.begin(), rank.end()), rank.end());
                size_t next = 0;
                rankDrawingOrder(scene, next, rank);
                for (Listener* l : graph) {
                    const auto it =
                        std::lower_bound(rank.begin(), rank.end(), l->node_,
                                         [](const auto& entry, const Node* n) { return entry.first < n; });
                    // A node the walk did not reach keeps kUnseen, and its listeners are left out.
                    if (it != rank.end() && it->first == l->node_ && it->second != kUnseen)
                        ranked.emplace_back(it->second, l);
                }
            }
            // Drawn last is asked first; on one node, added last is asked first.
            std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                // With ranks 2 and 5, the listener on 5 comes first; with orders 3 and 7 on one
                // node, 7 comes first.
                return a.first != b.first ? a.first > b.first : a.second->order_ > b.second->order_;
            });
        }

        std::vector<RefPtr<Listener>> out;
        out.reserve(before.size() + ranked.size() + after.size());
        for (Listener* l : before) out.emplace_back(l);
        for (const auto& entry : ranked) out.emplace_back(entry.second);
        for (Listener* l : after) out.emplace_back(l);
        return out;
    }

    void touchBegan(int touchId, const Vec2& viewPoint, const Vec2& designPoint) {
        if (auto it = touches.find(touchId); it != touches.end()) {
            ENGINE_LOGW(kTag, "touch %d began again before it ended; cancelling the old one", touchId);
            // Runs before the new touch is stored: active claimers of the old one hear of the
            // cancel, and claims on the id are dropped, so none carries over to the new touch.
            touchFollowUp(TouchPhase::Cancelled, it->second);
        }
        RefPtr<Touch> touch = makeRef<Touch>(touchId, viewPoint, designPoint);
        touches[touchId] = touch;

        for (const auto& entry : ordered(Listener::Type::Touch)) {
            auto& l = static_cast<TouchListener&>(*entry);
            if (!isActive(l) || !l.onTouchBegan) continue;
            // A copy, so the callback may reassign its own handler.
            auto began = l.onTouchBegan;
            // The node stays alive while its own handler runs, even if the handler removes it.
            RefPtr<Node> keepNode(l.getSceneGraphNode());
            if (!began(touch.get())) continue;
            // A listener disabled or removed by its own callback keeps no claim.
            if (isActive(l) && !hasClaim(l, touchId)) l.claimedTouches.push_back(touchId);
            // Reached only by a listener that accepted the touch: one that declines never blocks
            // those below, and one that accepts and then removes itself still blocks them if it
            // swallows.
            if (l.isSwallowTouches()) break;
        }
    }

    // touch is passed by value because touchBegan hands over the map's own entry, which the erase
    // below destroys.
    void touchFollowUp(TouchPhase phase, RefPtr<Touch> touch) {
        const int touchId = touch->getId();
        std::vector<RefPtr<Listener>> claimers;
        for (auto& entry : ordered(Listener::Type::Touch)) {
            if (hasClaim(static_cast<TouchListener&>(*entry), touchId)) {
                claimers.push_back(std::move(entry));
            }
        }
        for (const auto& entry : claimers) {
            auto& l = static_cast<TouchListener&>(*entry);
            if (!isActive(l) || !hasClaim(l, touchId)) continue;
            std::function<void(Touch*)> handler = phase == TouchPhase::Moved   ? l.onTouchMoved
                                                  : phase == TouchPhase::Ended ? l.onTouchEnded
                                                                               : l.onTouchCancelled;
            RefPtr<Node> keepNode(l.getSceneGraphNode());
            if (handler) handler(touch.get());
        }
        if (phase == TouchPhase::Moved) return;

        // Only if no callback has started a new touch under the same id meanwhile.
        auto it = touches.find(touchId);
        // If an Ended handler begins id 1 again, the nested touchBegan has already cleaned up this
        // touch and the map holds the new one; erasing here would lose it and its claims.
        if (it == touches.end() || it->second != touch) return;
        touches.erase(it);
        // Goes over the whole list, not just the claimers: a paused listener was not called but
        // still holds its claim, and the next touch with this id would reach it without being
        // accepted.
        for (const auto& entry : listeners) {
            if (entry->type_ == Listener::Type::Touch) {
                std::erase(static_cast<TouchListener&>(*entry).claimedTouches, touchId);
            }
        }
    }
};

namespace {
InputDispatcher* gCurrent = nullptr;
}  // namespace

InputDispatcher* InputDispatcher::current() {
    return gCurrent;
}

void InputDispatcher::setCurrent(InputDispatcher* dispatcher) {
    gCurrent = dispatcher;
}

InputDispatcher::InputDispatcher() : impl_(std::make_unique<Impl>()) {}

InputDispatcher::~InputDispatcher() {
    removeAllListeners();
}

void InputDispatcher::addListener(RefPtr<Listener> listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        ENGINE_LOGE(kTag, "scene-graph listener needs a listener and a node");
        return;
    }
    impl_->add(listener, node, 0);
}

void InputDispatcher::addListener(RefPtr<Listener> listener, int priority) {
    // The sign picks the side: -1 runs before the node listeners and 1 after them, so 0 has no
    // place.
    if (listener == nullptr || priority == 0) {
        ENGINE_LOGE(kTag, "fixed-priority listener needs a listener and a priority other than 0");
        return;
    }
    impl_->add(listener, nullptr, priority);
}

void InputDispatcher::removeListener(Listener* listener) {
    if (listener == nullptr || !listener->registered_) return;
    impl_->removeIf([listener](const Listener& l) { return &l == listener; });
}

void InputDispatcher::removeListenersOf(Node* node, bool recursive) {
    if (node == nullptr) return;
    const NodeSet nodes = targetNodes(node, recursive);
    impl_->removeIf([&nodes](const Listener& l) { return l.node_ != nullptr && nodes.contains(l.node_); });
}

void InputDispatcher::pauseListenersOf(Node* node, bool recursive) {
    if (node == nullptr) return;
    const NodeSet nodes = targetNodes(node, recursive);
    // Claims are kept, unlike in setEnabled(false): a listener paused and resumed within one touch
    // goes on receiving its moves.
    for (const auto& l : impl_->listeners) {
        if (l->node_ != nullptr && nodes.contains(l->node_)) l->paused_ = true;
    }
}

void InputDispatcher::resumeListenersOf(Node* node, bool recursive) {
    if (node == nullptr) return;
    const NodeSet nodes = targetNodes(node, recursive);
    for (const auto& l : impl_->listeners) {
        if (l->node_ != nullptr && nodes.contains(l->node_)) l->paused_ = false;
    }
}

void InputDispatcher::removeAllListeners() {
    impl_->removeIf([](const Listener&) { return true; });
}

void InputDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& viewPoint,
                                    const Vec2& designPoint) {
    if (phase == TouchPhase::Began) {
        impl_->touchBegan(touchId, viewPoint, designPoint);
        return;
    }
    auto it = impl_->touches.find(touchId);
    // A move, end or cancel for an id that never began, or has already ended, is dropped.
    if (it == impl_->touches.end()) return;
    RefPtr<Touch> touch = it->second;
    touch->moveTo(viewPoint, designPoint);
    impl_->touchFollowUp(phase, std::move(touch));
}

void InputDispatcher::dispatchKey(int keyCode, bool pressed) {
    // Keys have no claims and no swallowing: each listener that is active when its turn comes is
    // called.
    for (const auto& l : impl_->ordered(Listener::Type::Key)) {
        if (!Impl::isActive(*l)) continue;
        auto& keyboard = static_cast<KeyListener&>(*l);
        std::function<void(int)> handler = pressed ? keyboard.onKeyPressed : keyboard.onKeyReleased;
        RefPtr<Node> keepNode(keyboard.getSceneGraphNode());
        if (handler) handler(keyCode);
    }
}

size_t InputDispatcher::getListenerCount() const {
    return impl_->listeners.size();
}

}  // namespace engine
