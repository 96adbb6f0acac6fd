#pragma once

#include <jni.h>

namespace glimmora::android {

// The host activity's native BannerAdLoaded(String): the host reports its banner advertisement. It may come
// on any of the host's threads, so it touches nothing of the game's but the log.
void JNICALL BannerAdLoaded(JNIEnv* env, jclass activityClass, jstring loaded);

// Binds BannerAdLoaded to the native declaration of the class. Logs, clears the Java exception and returns
// false when the class or its declaration is missing.
bool registerHostCallbacks(JNIEnv* env, const char* activityClass);
// The same on a class already found; activityClass names it in the log.
bool registerHostCallbacks(JNIEnv* env, jclass classRef, const char* activityClass);

}  // namespace glimmora::android
