#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQuiet.h"
#include "render/Png.h"

// Far smaller than the renderer's cap, so each input decodes quickly and the sanitizer's quarantine of
// freed pictures stays small; the size check is the same code.
constexpr int kMaxSide = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = quietLog();
    (void)quiet;
    std::string error;
    const auto image = engine::render::decodePng(data, size, kMaxSide, error);
    if (image &&
        (image->width <= 0 || image->height <= 0 || image->width > kMaxSide || image->height > kMaxSide ||
         image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4)) {
        __builtin_trap();
    }
    return 0;
}
