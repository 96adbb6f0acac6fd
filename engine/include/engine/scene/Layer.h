#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-window node: content size = window size, anchor ignored for positioning.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    Layer() { setDrawing(Drawing::Nothing); }
    bool init() override;
};

}  // namespace engine
