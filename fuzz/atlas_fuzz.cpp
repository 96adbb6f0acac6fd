/*
 * Feeds arbitrary bytes to the atlas parser and traps if an accepted atlas has a region reaching
 * outside it.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQuiet.h"
#include "render/AtlasFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = quietLog();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto atlas = engine::render::parseAtlas(text, "fuzz.atlas");
    if (!atlas) return 0;
    // What the reader accepts, the drawing code trusts.
    for (const auto& r : atlas->regions) {
        // Compared by subtraction, since adding a huge width to r.x could overflow.
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.width > atlas->width - r.x ||
            r.height > atlas->height - r.y) {
            __builtin_trap();
        }
    }
    return 0;
}
