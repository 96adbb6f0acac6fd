// The desktop build's start hook: one log line, the single application object, then the player.
#include <cstdio>

#include "GameDelegate.h"
#include "Player.h"
#include "PlayerOptions.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    const glimmora::PlayerOptionsResult parsed = glimmora::parsePlayerOptions(argc, argv);
    if (parsed.error) {
        std::fprintf(stderr, "glimmora: %s\n%s", parsed.error->c_str(), glimmora::playerUsage());
        return 2;
    }
    if (parsed.options.showHelp) {
        std::fputs(glimmora::playerUsage(), stdout);
        return 0;
    }
    ENGINE_LOGD("main", "native start: creating the game delegate");
    GameDelegate app;
    return glimmora::runPlayer(parsed.options, app);
}
