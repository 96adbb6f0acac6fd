/*
 * Binds the Java surface class's native methods to the one GameRunner. Each native converts its
 * arguments where needed and forwards to the runner's method of the same name, so call order and
 * locking are the runner's concern. The VM finds these functions through the table given to
 * RegisterNatives, not by exported symbol names.
 */
#include "SurfaceNatives.h"

#include <string>

#include "GameRunner.h"
#include "engine/base/Log.h"

namespace glimmora::android {
namespace {

// A Java string's characters; empty for null.
std::string text(JNIEnv* env, jstring value) {
    if (!value) return {};
    const char* chars = env->GetStringUTFChars(value, nullptr);
    // Null means the VM ran out of memory and left an exception pending; the caller gets an empty
    // string, as for a null argument.
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string copy = chars;
    env->ReleaseStringUTFChars(value, chars);
    return copy;
}

jboolean JNICALL create(JNIEnv* env, jclass, jstring assetSource, jstring filesDir) {
    return GameRunner::instance().create(text(env, assetSource), text(env, filesDir)) ? JNI_TRUE : JNI_FALSE;
}
void JNICALL surfaceCreated(JNIEnv*, jclass) {
    GameRunner::instance().surfaceCreated();
}
void JNICALL surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    GameRunner::instance().surfaceChanged(width, height);
}
void JNICALL drawFrame(JNIEnv*, jclass, jlong frameTimeNanos) {
    GameRunner::instance().drawFrame(frameTimeNanos);
}
void JNICALL touch(JNIEnv*, jclass, jint action, jint pointerId, jfloat x, jfloat y) {
    GameRunner::instance().touch(action, pointerId, x, y);
}
void JNICALL backPressed(JNIEnv*, jclass) {
    GameRunner::instance().backPressed();
}
void JNICALL pause(JNIEnv*, jclass) {
    GameRunner::instance().pause();
}
void JNICALL resume(JNIEnv*, jclass) {
    GameRunner::instance().resume();
}
void JNICALL destroy(JNIEnv*, jclass) {
    GameRunner::instance().destroy();
}

// Some jni.h headers declare these fields as plain char*, so the casts let string literals fit.
JNINativeMethod method(const char* name, const char* signature, void* function) {
    return {const_cast<char*>(name), const_cast<char*>(signature), function};
}

}  // namespace

bool registerSurfaceNatives(JNIEnv* env, jclass surfaceClass, const char* className) {
    // Each signature must agree with both the Java declaration and the C++ parameters: (IIFF)V is
    // two ints and two floats returning void, as touch takes them. The cast to void* drops the
    // type, so the compiler cannot catch a mismatch.
    const JNINativeMethod methods[] = {
        method("create", "(Ljava/lang/String;Ljava/lang/String;)Z", reinterpret_cast<void*>(&create)),
        method("surfaceCreated", "()V", reinterpret_cast<void*>(&surfaceCreated)),
        method("surfaceChanged", "(II)V", reinterpret_cast<void*>(&surfaceChanged)),
        method("drawFrame", "(J)V", reinterpret_cast<void*>(&drawFrame)),
        method("touch", "(IIFF)V", reinterpret_cast<void*>(&touch)),
        method("backPressed", "()V", reinterpret_cast<void*>(&backPressed)),
        method("pause", "()V", reinterpret_cast<void*>(&pause)),
        method("resume", "()V", reinterpret_cast<void*>(&resume)),
        method("destroy", "()V", reinterpret_cast<void*>(&destroy)),
    };
    const bool bound =
        env->RegisterNatives(surfaceClass, methods, sizeof(methods) / sizeof(methods[0])) == JNI_OK;
    if (!bound) {
        // A failed registration leaves an exception pending, which would break the caller's next
        // JNI call.
        env->ExceptionClear();
        ENGINE_LOGE("jni", "%s does not declare the game's natives as the library has them", className);
    }
    return bound;
}

}  // namespace glimmora::android
