#pragma once

#include <jni.h>

#include <string>

namespace glimmora::test {

// The one JVM of the test process (a process can start only one), created before the first test with the
// host activity's and the test hosts' classes on its class path, destroyed after the last.
JavaVM* javaVm();
// The main thread's environment.
JNIEnv* jniEnv();

// A static int or boolean field of a class, e.g. a test host's call count.
int staticInt(const char* className, const char* field);
bool staticBoolean(const char* className, const char* field);
// Calls a static void method that takes no arguments or one string (null passes a null reference).
void callStatic(const char* className, const char* method);
void callStaticWithString(const char* className, const char* method, const char* value);
void callStaticWithStringAndInt(const char* className, const char* method, const char* value, int number);
// What the VM printed itself since the last call (the JNI checker's warnings among it).
std::string takeVmOutput();
// Describes and clears a pending exception; empty when there was none.
std::string takePendingException();

}  // namespace glimmora::test
