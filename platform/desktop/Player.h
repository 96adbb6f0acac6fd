#pragma once

#include "PlayerOptions.h"

namespace engine {
class Application;
}

namespace glimmora {

// Runs the game: a window paced by the clock, or headless through a replay script.
// Returns the process exit code.
int runPlayer(const PlayerOptions& options, engine::Application& app);

}  // namespace glimmora
