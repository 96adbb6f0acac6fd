/*
 * Points the engine's log output at Android's logger through a lambda that captures nothing;
 * without __ANDROID__ the function body is empty.
 */
#include "AndroidLog.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

#include "engine/base/Log.h"

namespace glimmora::android {

void installAndroidLog() {
#ifdef __ANDROID__
    engine::setLogOutput([](engine::LogLevel level, const std::string& tag, const std::string& message) {
        __android_log_write(engine::androidLogPriority(level), tag.c_str(), message.c_str());
    });
#endif
}

}  // namespace glimmora::android
