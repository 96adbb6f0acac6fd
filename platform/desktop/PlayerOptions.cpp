/*
 * Turns the argument vector into a PlayerOptions, one left-to-right pass with no state kept
 * between calls. Values go straight into the options, except size and seed, which pass through a
 * local string and a checking parser first. The first bad argument stops the pass and sets the
 * error, with the options read before it still filled in. A caller therefore has to look at the
 * error before it uses the options.
 */
#include "PlayerOptions.h"

#include <cstdlib>
#include <cstring>

namespace glimmora {
namespace {

// Writes width and height only on success, so the defaults survive a bad value. "768x1024" must
// stop the first number exactly at the x and the second at the end of the text.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    // The lower bound also catches a missing number: "x1024" and "768x" both read as 0 on the
    // empty side. A number too big for long is clamped by strtol and fails the upper bound.
    if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseSeed(const std::string& text, uint32_t& seed) {
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a minus and wraps the value, so "-18446744073709551615" would come out as 1
    // without the sign check.
    if (*end != '\0' || value > 0xffffffffull || text[0] == '-') return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

const char* playerUsage() {
    return "usage: glimmora [--headless] [--size WxH] [--seed N] [--assets DIR|FILE.zip] [--writable DIR]\n"
           "                [--script FILE] [--record FILE] [--shots DIR] [--log FILE] [--stats]\n"
           "                [--show-damage] [--full-redraws]\n";
}

PlayerOptionsResult parsePlayerOptions(int argc, const char* const* argv) {
    PlayerOptionsResult result;
    PlayerOptions& o = result.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i past the value it takes, so the loop does not read that value as an option. The
        // next argument is taken as it stands, even if it starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                result.error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--stats") {
            o.showStats = true;
        } else if (arg == "--show-damage") {
            o.showDamage = true;
        } else if (arg == "--full-redraws") {
            o.fullRedraws = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line still sets the error.
            o.showHelp = true;
        } else if (arg == "--size") {
            if (!value(text)) return result;
            if (!parseSize(text, o.width, o.height)) {
                result.error = "--size wants WxH in pixels, e.g. 768x1024 (got \"" + text + "\")";
                return result;
            }
        } else if (arg == "--seed") {
            if (!value(text)) return result;
            if (!parseSeed(text, o.seed)) {
                result.error = "--seed wants an unsigned 32-bit number (got \"" + text + "\")";
                return result;
            }
        } else if (arg == "--assets") {
            if (!value(o.assetDir)) return result;
        } else if (arg == "--writable") {
            if (!value(o.writableDir)) return result;
        } else if (arg == "--script") {
            if (!value(o.scriptFile)) return result;
        } else if (arg == "--record") {
            if (!value(o.recordFile)) return result;
        } else if (arg == "--shots") {
            if (!value(o.shotsDir)) return result;
        } else if (arg == "--log") {
            if (!value(o.logFile)) return result;
        } else {
            result.error = "unknown option \"" + arg + "\"";
            return result;
        }
    }
    return result;
}

}  // namespace glimmora
