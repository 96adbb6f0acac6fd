#pragma once

#include <jni.h>

#include <string>

#include "engine/app/Application.h"

namespace glimmora::android {

// The class the app's activity answers the game's requests through (see java/app/glimmora).
inline constexpr char kHostActivityClass[] = "app/glimmora/HostActivity";

// The host on the phone: each request is a static "()V" method of the host activity class, called
// synchronously on the calling thread.
class JniHost : public engine::Host {
  public:
    JniHost(JavaVM* vm, std::string activityClass) : vm_(vm), activityClass_(std::move(activityClass)) {}

    // False (after the lookup's log line) when the class or the method is missing.
    bool invokeStaticMethod(const std::string& methodName) override;

    const std::string& activityClass() const { return activityClass_; }

  private:
    JavaVM* vm_;
    std::string activityClass_;
};

}  // namespace glimmora::android
