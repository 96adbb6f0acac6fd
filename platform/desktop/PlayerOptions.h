#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace glimmora {

// The player's command line.
struct PlayerOptions {
    bool headless = false;
    int width = 768;  // the screen the game believes it runs on, in pixels
    int height = 1024;
    uint32_t seed = 1;
    std::string
        assetDir;  // a directory or a zip archive (assets under "assets/"); default: the build's directory
    std::string writableDir;  // default: the user's data directory
    std::string scriptFile;
    std::string recordFile;
    std::string shotsDir = ".";
    std::string logFile;
    bool showStats = false;    // frame time, draw calls and sprites in a corner
    bool showDamage = false;   // what each frame redrew, tinted where it is shown
    bool fullRedraws = false;  // every drawn frame drawn whole (damage tracking off)
    bool showHelp = false;
};

struct PlayerOptionsResult {
    PlayerOptions options;
    std::optional<std::string> error;
};

PlayerOptionsResult parsePlayerOptions(int argc, const char* const* argv);
const char* playerUsage();

}  // namespace glimmora
