#pragma once

#include "engine/Node.h"

namespace engine {

// The root of what the director shows; its content size is the window size.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();

  protected:
    bool init() override;
};

}  // namespace engine
