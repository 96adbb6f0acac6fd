#include "Library.h"

#include <atomic>

#include "AndroidLog.h"
#include "HostCallbacks.h"
#include "JniHost.h"
#include "JniLookup.h"
#include "SurfaceNatives.h"
#include "engine/base/Log.h"

namespace glimmora::android {
namespace {
std::atomic<JavaVM*> gVm{nullptr};
std::atomic<jclass> gHostClass{nullptr};

void holdHostClass(JNIEnv* env, jclass held) {
    if (jclass old = gHostClass.exchange(held)) env->DeleteGlobalRef(old);
}
}  // namespace

JavaVM* loadedVm() {
    return gVm.load();
}

jclass hostActivityClass() {
    return gHostClass.load();
}

void bindLibrary(JavaVM* vm, JNIEnv* env) {
    gVm.store(vm);
    if (!env) return;
    if (jclass surface = env->FindClass(kGameSurfaceClass)) {
        registerSurfaceNatives(env, surface, kGameSurfaceClass);
        env->DeleteLocalRef(surface);
    } else {
        env->ExceptionClear();
        ENGINE_LOGE("jni", "class %s not found: the app cannot run the game", kGameSurfaceClass);
    }
    // Found here, with the class loader of the app's class that loaded us: a thread the app's Java code
    // did not start would look it up in the system's loader and miss it.
    jclass found = env->FindClass(kHostActivityClass);
    if (!found) {
        env->ExceptionClear();
        ENGINE_LOGE("jni", "class %s not found: the game's requests will do nothing", kHostActivityClass);
        holdHostClass(env, nullptr);
        return;
    }
    holdHostClass(env, static_cast<jclass>(env->NewGlobalRef(found)));
    registerHostCallbacks(env, found, kHostActivityClass);
    env->DeleteLocalRef(found);
}

void unbindLibrary(JNIEnv* env) {
    if (env) holdHostClass(env, nullptr);
    gVm.store(nullptr);
}

}  // namespace glimmora::android

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    using namespace glimmora::android;
    installAndroidLog();
    // Without the host activity class the game still runs: its requests then log and do nothing, so the
    // load itself does not fail.
    bindLibrary(vm, currentThreadEnv(vm));
    return JNI_VERSION_1_6;
}
