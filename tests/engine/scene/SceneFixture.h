#pragma once

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/view/View.h"

namespace scenetest {

using enginetest::kFrame;

// A fresh director with a context-less portrait view, torn down after each test.
class DirectorFixture : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        view = engine::View::withoutContext("test", 768, 1024);
        ASSERT_TRUE(view);
        director()->setView(view);
    }

    // A running scene holding one layer; returns the layer.
    engine::Layer* runLayerScene() {
        auto scene = engine::Scene::create();
        auto layer = engine::Layer::create();
        scene->addChild(layer);
        director()->runFirstScene(scene);
        return layer.get();
    }

    engine::RefPtr<engine::View> view;
};

// Counts live instances, to see that releasing really destroys.
template <typename Base>
class Counted : public Base {
  public:
    static engine::RefPtr<Counted> create() {
        engine::RefPtr<Counted> node(new Counted());
        if (!node->init()) return nullptr;
        return node;
    }
    static inline int alive = 0;

  protected:
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

}  // namespace scenetest
