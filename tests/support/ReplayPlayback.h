#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "GameDriver.h"
#include "ReplayScript.h"

namespace glimmora::test {

// Plays replay commands through the driver as the player does ("and" joins included; screenshots
// are not taken). After each command, `after` gets its index and may stop the run by returning false.
// Returns how many commands were played.
size_t playReplay(GameDriver& driver, const std::vector<ReplayCommand>& commands,
                  const std::function<bool(size_t)>& after = {});

// Plays one command; joinNext: the next command joins this one's frame.
void playReplayCommand(GameDriver& driver, const ReplayCommand& command, bool joinNext);

}  // namespace glimmora::test
