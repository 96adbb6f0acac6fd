/*
 * Base for the event tests: it starts a scene in the director and records listener callbacks in a
 * journal. A test adds nodes and listeners, sends phases with touch() and compares take() with the
 * entries it expects. Touches go straight to the dispatcher, so no view or frame is needed here.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/events/InputDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace events_test {

using engine::TouchPhase;

// A running scene, and a journal of what listeners receive as "name:phase" entries.
class EventsTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        director()->runFirstScene(scene_);
    }
    static engine::InputDispatcher* dispatcher() { return director()->getDispatcher(); }

    static engine::Node* addNode(engine::Node* parent, int z = 0) {
        auto node = engine::Node::create();
        parent->addChild(node, z);
        // The pointer owns nothing. The parent keeps the node alive, so it may dangle once the
        // node is removed.
        return node.get();
    }

    // A touch listener on node whose began answers `claims`.
    engine::RefPtr<engine::TouchListener> listen(engine::Node* node, const std::string& name,
                                                 bool claims = true, bool swallows = false) {
        auto l = makeTouchListener(name, claims, swallows);
        dispatcher()->addListener(l, node);
        return l;
    }

    engine::RefPtr<engine::TouchListener> makeTouchListener(const std::string& name, bool claims,
                                                            bool swallows) {
        auto l = engine::TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the callback outlives this call.
        l->onTouchBegan = [this, name, claims](engine::Touch*) {
            journal_.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](engine::Touch*) { journal_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](engine::Touch*) { journal_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](engine::Touch*) { journal_.push_back(name + ":cancelled"); };
        return l;
    }

    static void touch(TouchPhase phase, int id = 1, engine::Vec2 at = {}) {
        // One point serves as both the view and the design location.
        dispatcher()->dispatchTouch(phase, id, at, at);
    }

    // Emptying the journal lets each check see just the entries since the previous one.
    std::vector<std::string> take() { return std::exchange(journal_, {}); }

    engine::RefPtr<engine::Scene> scene_;
    std::vector<std::string> journal_;
};

}  // namespace events_test
