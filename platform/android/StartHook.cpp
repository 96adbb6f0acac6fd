#include "StartHook.h"

#include "JniHost.h"
#include "Library.h"
#include "engine/base/Log.h"

namespace glimmora::android {

std::unique_ptr<GameDelegate> createGame(engine::Host* host) {
    ENGINE_LOGD("main", "native start: creating the game delegate");
    auto app = std::make_unique<GameDelegate>();
    app->setHost(host);
    return app;
}

}  // namespace glimmora::android

extern "C" JNIEXPORT void glimmora_start() {
    using namespace glimmora::android;
    static JniHost host(loadedVm(), kHostActivityClass);
    // Never destroyed: the engine's singletons may already be gone when static objects are torn down.
    [[maybe_unused]] static GameDelegate* const app = createGame(&host).release();
}
