#pragma once

#include <jni.h>

namespace glimmora::android {

// The VM that loaded this library (null before JNI_OnLoad).
JavaVM* loadedVm();
// The host activity class as JNI_OnLoad found it, a global reference; null before, or when the app has
// no such class.
jclass hostActivityClass();

// What JNI_OnLoad does: remembers the VM, binds GameSurface's natives, holds the host activity class and
// binds its callback. Run again, it replaces what the last run held.
void bindLibrary(JavaVM* vm, JNIEnv* env);
// Back to before JNI_OnLoad: the VM forgotten, the class let go (tests).
void unbindLibrary(JNIEnv* env);

}  // namespace glimmora::android

// Run by the VM when System.loadLibrary loads us: binds the natives of GameSurface and the host activity.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
