#pragma once

#include "EngineTest.h"
#include "engine/Director.h"
#include "engine/InputDispatcher.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace ui_test {

using engine::TouchPhase;
using engine::Vec2;
using enginetest::FontAssets;

// A running scene on a context-less view whose pixels are half the design units, so every touch goes
// through the exact-fit conversion. Touches are given in design units and each is one frame.
class UiTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        view_ = engine::View::createWithoutContext("ui", 384, 512);
        view_->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    void TearDown() override {
        scene_.reset();
        view_.reset();
        EngineTest::TearDown();
    }

    void touch(TouchPhase phase, Vec2 at, int id = 1) {
        view_->queueTouch(phase, id, director()->designToView(at));
        stepFrames(1);
    }
    void down(Vec2 at, int id = 1) { touch(TouchPhase::Began, at, id); }
    void move(Vec2 at, int id = 1) { touch(TouchPhase::Moved, at, id); }
    void up(Vec2 at, int id = 1) { touch(TouchPhase::Ended, at, id); }
    void tap(Vec2 at) {
        down(at);
        up(at);
    }

    engine::RefPtr<engine::View> view_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace ui_test
