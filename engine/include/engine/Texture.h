#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// An RGBA8 picture with premultiplied alpha. Pixels stay on the CPU until a GL context is current
// for the first draw, so sizes are known (and layouts work) even without a context.
class Texture : public Ref {
public:
    // rows: top row first, premultiplied alpha, width*height*4 bytes.
    static RefPtr<Texture> createWithPixels(std::vector<uint8_t> rgba, int width, int height);
    // The magenta stand-in for a missing or broken picture.
    static RefPtr<Texture> createPlaceholder();

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool isPlaceholder() const { return placeholder_; }
    // True when row 0 of the GL texture is the picture's bottom row (render textures).
    bool isUpsideDown() const { return upsideDown_; }

    // GL name, uploading first if needed; 0 without a context.
    unsigned getName();

    ~Texture() override;

protected:
    Texture() = default;
    friend class RenderTexture;

    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    unsigned glName_ = 0;
    bool placeholder_ = false;
    bool upsideDown_ = false;
};

}  // namespace engine
