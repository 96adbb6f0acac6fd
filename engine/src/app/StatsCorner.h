#pragma once

#include <string>

#include "engine/app/Director.h"
#include "engine/text/Label.h"

namespace engine {

class Renderer;

// The bottom-left corner that shows the last frame's statistics, on a dark backing so it reads over
// any scene. Drawn by the director after the scene, outside the scene graph.
class StatsCorner {
  public:
    void draw(Renderer* renderer, const Director::FrameStats& last);
    const std::string& text() const { return text_; }

  private:
    RefPtr<Label> label_;
    std::string text_;
};

}  // namespace engine
