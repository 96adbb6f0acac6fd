#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/view/View.h"

namespace engine::render {

// The frame a view draws into: an RGBA8 colour texture, plus depth and stencil as the context
// attributes ask and the driver offers once something asks to draw with them. Left out until then:
// a software rasteriser fills a colour-only target by far faster paths. Every view with a context draws
// here, so reading a frame back always works, and the frame keeps what it holds from one frame to the
// next (the renderer redraws only what changed over it). The window and the hosted view show it by
// copying it onto their framebuffer (present), and the views' sizes, depth and read-backs all go
// through it.
class OffscreenFrame {
  public:
    OffscreenFrame() = default;
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;
    ~OffscreenFrame() { destroy(); }

    // With the context current. On failure, false and the reason in `error`.
    bool create(int width, int height, const View::ContextAttrs& attrs, std::string& error);
    void destroy();
    // Its context is gone with its names: they are let go without deleting anything.
    void forget();
    // A view's setFrameSize with its context current: the frame made anew at the size (with the depth
    // and stencil it had), and the view's size set. False and an error line naming the view when the
    // driver refuses, the old frame and size kept.
    bool resize(View& view, const char* kind, const std::string& viewName, int width, int height);
    // A view's useDepthStencil with its context current; an error line naming the view on failure.
    bool useDepthStencil(const char* kind, const std::string& viewName);
    // Changes whenever what the frame holds is lost (made anew, resized, forgotten with its context).
    uint64_t generation() const { return generation_; }

    // Copies the frame onto `framebuffer` (its viewport x, y, width, height, scaled to fit), first
    // clearing the whole of it to black when `clearAround`, and tints the `damage` rectangles (frame
    // pixels) over the copy. Leaves the frame bound. False and the reason in `error` when `framebuffer`
    // is incomplete or the copy program does not build.
    bool present(GLuint framebuffer, int x, int y, int width, int height, bool clearAround,
                 const std::vector<PixelRect>& damage, std::string& error);

    // Depth and stencil as the attributes ask, kept across later creates (a resize). False and the
    // reason in `error` when the driver refuses them; the colour-only frame stays usable.
    bool attachDepthStencil(std::string& error);

    void bind() const;
    GLuint colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Attached bits: 0 until asked for.
    int depthBits() const { return depthBits_; }
    int stencilBits() const { return stencilBits_; }
    // Top row first, as shown: alpha 255. Empty before create. The `damage` rectangles are tinted in the
    // copy, as present tints them.
    Image read(const std::vector<PixelRect>& damage = {}) const;

  private:
    void destroyBuffers();
    void releasePrograms();
    GLuint framebuffer_ = 0;
    GLuint copyProgram_ = 0;
    GLuint tintProgram_ = 0;
    GLint tintColor_ = -1;
    bool programsTried_ = false;
    uint64_t generation_ = 0;
    GLuint color_ = 0;
    GLuint depthStencil_ = 0;
    GLuint stencil_ = 0;
    int width_ = 0;
    int height_ = 0;
    int depthBits_ = 0;
    int stencilBits_ = 0;
    View::ContextAttrs attrs_;
    bool depthStencilWanted_ = false;
};

}  // namespace engine::render
