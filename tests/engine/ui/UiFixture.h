#pragma once

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/events/InputDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/view/View.h"

namespace ui_test {

using engine::TouchPhase;
using engine::Vec2;
using enginetest::FontAssets;

// A running scene on a context-less view whose pixels are half the design units, so every touch goes
// through the exact-fit conversion. Touches are given in design units and each is one frame.
class UiTest : public enginetest::ContextlessSceneTest {
  protected:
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
};

}  // namespace ui_test
