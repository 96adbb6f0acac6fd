#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows; its content size is the window size.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();

  protected:
    Scene() { setDrawing(Drawing::Nothing); }
    bool init() override;
};

}  // namespace engine
