#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// An RGBA8 picture with premultiplied alpha. Pixels stay on the CPU until a GL context is current
// for the first draw, so sizes are known (and layouts work) even without a context. They are kept
// after the upload, so a texture survives a new context (the next test, a new view).
class Texture : public Ref {
  public:
    // rows: top row first, premultiplied alpha, width*height*4 bytes. Null (and an error line) when the
    // bytes do not make a picture of that size.
    static RefPtr<Texture> createWithPixels(std::vector<uint8_t> rgba, int width, int height);
    // The magenta stand-in for a missing or broken picture.
    static RefPtr<Texture> createPlaceholder();
    // The widest or tallest picture that may be loaded: a fixed cap, lowered to the GL maximum texture
    // size while a context that allows less is current. A larger picture is refused before decoding.
    static int getMaxPictureSide();
    static constexpr int kPictureSideCap = 8192;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool isPlaceholder() const { return placeholder_; }
    // True when row 0 of the GL texture is the picture's bottom row (render textures).
    bool isUpsideDown() const { return upsideDown_; }
    // The CPU copy (premultiplied, top row first); empty for render textures, whose pixels live in GL.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }

    // GL name, uploading first if needed; 0 without a context.
    unsigned getName();

    // Textures alive in the process, render textures' included: a cheap way to see pictures leak.
    static size_t getLiveCount();

    ~Texture() override;

  protected:
    Texture();
    friend class RenderTexture;
    friend class Renderer;

    // Render textures: the framebuffer drawing into this texture, made (and cleared) on first use in
    // the current context; 0 without a context or when the driver refuses it.
    unsigned getFramebuffer();
    bool ownsGLObjects() const;

    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    unsigned glName_ = 0;
    unsigned framebuffer_ = 0;
    uint64_t glContext_ = 0;
    bool placeholder_ = false;
    bool upsideDown_ = false;
};

}  // namespace engine
