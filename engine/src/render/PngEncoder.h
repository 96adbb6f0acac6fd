#pragma once

#include <cstdint>
#include <vector>

namespace engine::render {

// A whole PNG file for 8-bit RGBA rows (straight alpha), top row first, written RGBA or, without alpha,
// RGB. Made
// for speed over size: rows unfiltered, fast compression, and a large picture compressed in stripes on
// several threads (each stripe's deflate output ends on a byte with a flush, the last one ends the
// stream, so the stripes join into one valid stream).
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, bool withAlpha);

}  // namespace engine::render
