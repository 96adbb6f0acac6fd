#include "engine/Renderer.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::beginFrame(GLView* view) {
    (void)view;
    drawCalls_ = 0;
}

void Renderer::endFrame() { lastFrameDrawCalls_ = drawCalls_; }

}  // namespace engine
