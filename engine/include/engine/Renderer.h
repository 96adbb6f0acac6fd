#pragma once

#include "engine/GLView.h"
#include "engine/Types.h"

namespace engine {

// Queued draw commands, batched by texture, blend function and colour mask.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The director brackets each frame's scene visit with these, the view's context current.
    void beginFrame(GLView* view);
    void endFrame();

    // Draw calls issued during the last finished frame.
    unsigned getDrawCallCount() const { return lastFrameDrawCalls_; }

private:
    unsigned drawCalls_ = 0;
    unsigned lastFrameDrawCalls_ = 0;
};

}  // namespace engine
