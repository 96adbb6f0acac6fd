#include "HostCallbacks.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"

namespace glimmora::android {

void JNICALL BannerAdLoaded(JNIEnv* env, jclass /*activityClass*/, jstring loaded) {
    ENGINE_LOGD("host", "Banner Ad Loaded");
    // A host may pass null; reading its characters would crash the VM.
    if (!loaded) return;
    const char* chars = env->GetStringUTFChars(loaded, nullptr);
    if (!chars) {
        env->ExceptionClear();  // out of memory: nothing to read
        return;
    }
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, "%s", chars)), '\0');
    std::snprintf(text.data(), text.size() + 1, "%s", chars);
    env->ReleaseStringUTFChars(loaded, chars);
    // The game shows no banner of its own, so whether one loaded changes nothing.
    [[maybe_unused]] const bool bannerLoaded = text == "true";
}

bool registerHostCallbacks(JNIEnv* env, const char* activityClass) {
    jclass classRef = env->FindClass(activityClass);
    if (!classRef) {
        env->ExceptionClear();
        ENGINE_LOGE("jni", "class %s not found: BannerAdLoaded is not bound", activityClass);
        return false;
    }
    const bool bound = registerHostCallbacks(env, classRef, activityClass);
    env->DeleteLocalRef(classRef);
    return bound;
}

bool registerHostCallbacks(JNIEnv* env, jclass classRef, const char* activityClass) {
    const JNINativeMethod methods[] = {
        {const_cast<char*>("BannerAdLoaded"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&BannerAdLoaded)},
    };
    const bool bound = env->RegisterNatives(classRef, methods, 1) == JNI_OK;
    if (!bound) {
        env->ExceptionClear();
        ENGINE_LOGE("jni", "%s declares no native BannerAdLoaded(String)", activityClass);
    }
    return bound;
}

}  // namespace glimmora::android
