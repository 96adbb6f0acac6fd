#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace actionstest {

using enginetest::kFrame;

// Frames of 1/60 s that reach `seconds` (the frames of the director's animation interval).
inline int framesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * 60.0));
}

// Remembers every picture a frame animation shows, with the game time it was shown at.
class FrameRecorder : public engine::Node {
  public:
    struct Shown {
        double time;
        std::string picture;
    };

    static engine::RefPtr<FrameRecorder> create() {
        return engine::RefPtr<FrameRecorder>(new FrameRecorder());
    }
    void setDisplayFrame(const std::string& pictureName) override {
        shown.push_back({engine::Director::getInstance()->getTotalTime(), pictureName});
    }

    std::vector<Shown> shown;
};

// Counts live instances, to see that a node really goes away.
class CountedNode : public engine::Node {
  public:
    static engine::RefPtr<CountedNode> create() { return engine::RefPtr<CountedNode>(new CountedNode()); }
    static inline int alive = 0;

  protected:
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
};

// A fresh director running an empty scene; nodes added to it run their actions at once.
class ActionsFixture : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        scene = engine::Scene::create();
        director()->runFirstScene(scene);
    }

    // A node on the stage at (100, 200).
    engine::Node* addNode() {
        auto node = engine::Node::create();
        node->setPosition(100, 200);
        scene->addChild(node);
        return node.get();
    }

    // Steps until the game clock reads `seconds` (whole frames of 1/60 s from the start).
    static void stepTo(double seconds) {
        stepFrames(framesFor(seconds) - static_cast<int>(director()->getTotalFrames()));
    }

    engine::RefPtr<engine::Scene> scene;
};

}  // namespace actionstest
