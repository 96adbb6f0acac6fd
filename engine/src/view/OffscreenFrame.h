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
// a software rasteriser fills a colour-only target by far faster paths. Both views draw here, so
// reading a frame back always works.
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
    // Top row first, as shown: alpha 255. Empty before create.
    Image read() const;

  private:
    GLuint framebuffer_ = 0;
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
