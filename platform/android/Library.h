#pragma once

#include <jni.h>

namespace glimmora::android {

// The VM that loaded this library (null before JNI_OnLoad).
JavaVM* loadedVm();

}  // namespace glimmora::android

// Run by the VM when System.loadLibrary loads us: binds the host activity's native callback.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
