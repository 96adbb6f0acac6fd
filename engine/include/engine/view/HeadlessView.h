#pragma once

#include <memory>
#include <string>

#include "engine/view/View.h"

namespace engine {

// An offscreen view: an OpenGL ES 2.0 context on EGL's surfaceless platform (Mesa's llvmpipe where
// there is no GPU), drawing into a framebuffer of the frame size with RGBA8 colour; the depth and
// stencil the context attributes ask for are attached when asked for (useDepthStencil).
class HeadlessView : public View {
  public:
    // Null (and an error line saying why) when no context can be made.
    static RefPtr<HeadlessView> create(const std::string& name, int widthPx, int heightPx);
    ~HeadlessView() override;

    bool hasContext() const override;
    void makeCurrent() override;
    void swapBuffers() override;
    bool keepsFrame() const override;
    uint64_t getFrameGeneration() const override;
    // Resizes the frame's framebuffer.
    void setFrameSize(float widthPx, float heightPx) override;
    bool useDepthStencil() override;
    Image readPixels() override;
    bool renewContext() override;

  private:
    explicit HeadlessView(const std::string& name);
    bool init(int widthPx, int heightPx);
    bool makeContext(int widthPx, int heightPx);

    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace engine
