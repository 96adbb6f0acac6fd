/*
 * Replays a script against a freshly launched game and reports the first invariant that fails.
 * headerLine writes the run's setup as text and fromScript reads it back, so their two format
 * strings must stay in step.
 */
#include "CheckedReplay.h"

#include <cstdio>

#include "GameInvariants.h"
#include "ReplayPlayback.h"
#include "ReplayScript.h"

namespace glimmora::test {

HarnessOptions CheckedRunSetup::harnessOptions() const {
    HarnessOptions options;
    options.seed = seed;
    options.width = width;
    options.height = height;
    options.withGL = withGL;
    return options;
}

std::string CheckedRunSetup::headerLine() const {
    // The longest values, a ten-digit seed and two eleven-character sizes, make 58 characters, so
    // 96 bytes hold the line uncut.
    char text[96];
    std::snprintf(text, sizeof text, "# monkey seed %u size %dx%d gl %d", seed, width, height,
                  withGL ? 1 : 0);
    return text;
}

CheckedRunSetup CheckedRunSetup::fromScript(const std::string& scriptText) {
    CheckedRunSetup setup;
    const std::string first = scriptText.substr(0, scriptText.find('\n'));
    unsigned seed = 0;
    int width = 0;
    int height = 0;
    int gl = 0;
    // All or nothing: a header with "size 0x512" fails the size test, so its seed is dropped too
    // and the defaults stand.
    if (std::sscanf(first.c_str(), "# monkey seed %u size %dx%d gl %d", &seed, &width, &height, &gl) == 4 &&
        width > 0 && height > 0) {
        setup.seed = seed;
        setup.width = width;
        setup.height = height;
        setup.withGL = gl != 0;
    }
    return setup;
}

std::string firstBrokenInvariant(const std::string& scriptText) {
    const ReplayParseResult parsed = parseReplayScript(scriptText);
    // Parse and launch failures also return text, so "" still means that the script was played.
    if (parsed.error) return "the script does not parse: " + *parsed.error;
    GameHarness harness(CheckedRunSetup::fromScript(scriptText).harnessOptions());
    if (!harness.launch()) return "the game did not launch";
    std::string broken;
    playReplay(harness, parsed.commands, [&](size_t i) {
        const std::vector<std::string> found = brokenInvariants(harness.runningScene());
        if (found.empty()) return true;
        broken = "line " + std::to_string(parsed.commands[i].line) + ": " + found.front();
        return false;
    });
    return broken;
}

}  // namespace glimmora::test
