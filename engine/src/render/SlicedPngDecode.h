#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine::render {

// A PNG decoded a slice at a time: each step feeds the decoder a given number of the file's bytes, so a
// big picture can be spread over several frames. Only plain 8-bit RGB and RGBA pictures, not interlaced,
// without colour-space chunks, are taken, whose rows come out exactly as decodePng gives them; for any
// other the caller decodes the usual way.
class SlicedPngDecode {
  public:
    // Null when the file is not such a picture (or larger than maxSide either way).
    static std::unique_ptr<SlicedPngDecode> start(std::vector<uint8_t> file, int maxSide);
    ~SlicedPngDecode();
    SlicedPngDecode(const SlicedPngDecode&) = delete;
    SlicedPngDecode& operator=(const SlicedPngDecode&) = delete;

    // Decodes about `bytes` more of the file; true once the picture is whole or has failed.
    bool step(size_t bytes);
    // The picture (straight alpha, top row first), once whole; empty after a failure.
    std::optional<Image> take();

  private:
    SlicedPngDecode() = default;
    struct Png;
    std::unique_ptr<Png> png_;
    std::vector<uint8_t> file_;
    size_t fed_ = 0;
    Image image_;
    bool whole_ = false;
    bool failed_ = false;
    bool supported_ = true;
    int maxSide_ = 0;
    friend struct PngCallbacks;
};

}  // namespace engine::render
