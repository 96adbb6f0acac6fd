#include "StartHook.h"

#include "JniHost.h"
#include "engine/base/Log.h"

namespace glimmora::android {
namespace {
// Not a static object: the engine's singletons may already be gone when those are torn down.
GameDelegate* gGame = nullptr;
}  // namespace

std::unique_ptr<GameDelegate> createGame(engine::Host* host) {
    ENGINE_LOGD("main", "native start: creating the game delegate");
    auto app = std::make_unique<GameDelegate>();
    app->setHost(host);
    return app;
}

GameDelegate* startedGame() {
    return gGame;
}

void endGame() {
    delete gGame;
    gGame = nullptr;
}

}  // namespace glimmora::android

extern "C" JNIEXPORT void glimmora_start() {
    using namespace glimmora::android;
    // Reads the VM and the class at each request, so it may be made before JNI_OnLoad has run.
    static JniHost host;
    if (!gGame) gGame = createGame(&host).release();
}
