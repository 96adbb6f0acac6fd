/*
 * Feeds arbitrary bytes to the particle plist parser and drops the result, so only a crash, hang
 * or sanitizer report fails.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzQuiet.h"
#include "fx/ParticleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = quietLog();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)engine::fx::parseParticlePlist(text, "fuzz.plist");
    return 0;
}
