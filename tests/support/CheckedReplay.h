#pragma once

#include <cstdint>
#include <string>

#include "GameHarness.h"

namespace glimmora::test {

// How a checked run was set up; its scripts start with this as their first line, so the run can be
// set up the same way again: "# monkey seed 3 size 384x512 gl 1".
struct CheckedRunSetup {
    uint32_t seed = 1;
    int width = 768;
    int height = 1024;
    bool withGL = true;

    HarnessOptions harnessOptions() const;
    std::string headerLine() const;
    // From a script's first line; the defaults when it has none.
    static CheckedRunSetup fromScript(const std::string& scriptText);
};

// Launches the game as the script's header says, plays the script and checks the invariants after
// every command (GameInvariants.h). "" when they all held, else the command's line and what broke.
std::string firstBrokenInvariant(const std::string& scriptText);

}  // namespace glimmora::test
