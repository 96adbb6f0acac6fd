#pragma once

#include "engine/Node.h"

namespace engine {

// A full-window node: content size = window size, anchor ignored for positioning.
class Layer : public Node {
  public:
    static RefPtr<Layer> create();

  protected:
    bool init() override;
};

}  // namespace engine
