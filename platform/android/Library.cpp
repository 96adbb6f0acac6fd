#include "Library.h"

#include <atomic>

#include "HostCallbacks.h"
#include "JniHost.h"
#include "JniLookup.h"
#include "engine/base/Log.h"

namespace glimmora::android {
namespace {
std::atomic<JavaVM*> gVm{nullptr};
}

JavaVM* loadedVm() {
    return gVm.load();
}

}  // namespace glimmora::android

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    using namespace glimmora::android;
    gVm.store(vm);
    // Without the host activity class the game still runs: its requests then log and do nothing, so the
    // load itself does not fail.
    if (JNIEnv* env = currentThreadEnv(vm)) registerHostCallbacks(env, kHostActivityClass);
    return JNI_VERSION_1_6;
}
