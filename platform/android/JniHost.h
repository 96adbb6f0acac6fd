#pragma once

#include <jni.h>

#include <string>

#include "engine/app/Application.h"

namespace glimmora::android {

// The class the app's activity answers the game's requests through (see java/app/glimmora).
inline constexpr char kHostActivityClass[] = "app/glimmora/HostActivity";

// The host on the phone: each request is a static "()V" method of the host class, called synchronously
// on the calling thread (attached to the VM for the call when the VM does not know it yet).
class JniHost : public engine::Host {
  public:
    // The host activity class as JNI_OnLoad found it, in the VM that loaded the library. Both are read
    // at each call: a host made before the library was loaded reaches Java once it is, and the class,
    // held as a global reference, is found from threads whose class loader would not find it by name.
    JniHost() = default;
    // A class looked up by name on each call: from a thread the VM started in Java, that uses the
    // caller's class loader.
    JniHost(JavaVM* vm, std::string className) : vm_(vm), className_(std::move(className)) {}
    // A class already found: a global reference the caller keeps alive as long as this host.
    JniHost(JavaVM* vm, jclass heldClass, std::string className)
        : vm_(vm), heldClass_(heldClass), className_(std::move(className)) {}

    // False (after the lookup's log line) when the class or the method is missing.
    bool invokeStaticMethod(const std::string& methodName) override;

    const std::string& className() const { return className_; }

  private:
    bool bound() const { return vm_ == nullptr; }

    JavaVM* vm_ = nullptr;
    jclass heldClass_ = nullptr;
    std::string className_ = kHostActivityClass;
};

}  // namespace glimmora::android
