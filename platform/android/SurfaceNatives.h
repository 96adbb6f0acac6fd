#pragma once

#include <jni.h>

namespace glimmora::android {

// The class whose natives an app's renderer and activity call (see java/app/glimmora).
inline constexpr char kGameSurfaceClass[] = "app/glimmora/GameSurface";

// Binds GameSurface's natives to the game runner. Logs, clears the Java exception and returns false when
// the class or one of its declarations is missing.
bool registerSurfaceNatives(JNIEnv* env, jclass surfaceClass, const char* className);

}  // namespace glimmora::android
