#pragma once

#include <jni.h>

namespace glimmora::test {

// Binds TestEgl's natives: a platform's GL context (tests/support/PlatformContext) on the Java thread that
// asks, the way a GL surface view makes one. False when the class is missing.
bool registerTestEgl(JNIEnv* env);

}  // namespace glimmora::test
