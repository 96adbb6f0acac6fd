#pragma once

#include <jni.h>

#include <string>

namespace glimmora::android {

// A static method found on a class. classRef is a local reference the caller releases.
struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID method = nullptr;
};

// Looks up a static method by name and JNI signature. When the class or the method is missing, logs the
// failure, clears the Java exception the lookup raised and returns false, holding no reference.
bool findStaticMethod(JNIEnv* env, const char* className, const char* methodName, const char* signature,
                      StaticMethod& found);
// The same on a class already found (any reference; null counts as a class not found). className names
// it in the log.
bool findStaticMethod(JNIEnv* env, jclass classRef, const char* className, const char* methodName,
                      const char* signature, StaticMethod& found);

// The JNI environment of the calling thread, attaching the thread to the VM if it is not yet (it is then
// detached when the thread ends). Null when the VM refuses.
JNIEnv* currentThreadEnv(JavaVM* vm);

// Clears the pending Java exception and returns its description; empty when there was none.
std::string takePendingException(JNIEnv* env);
// Logs and clears a pending Java exception; true when there was one.
bool clearPendingException(JNIEnv* env, const char* during);

}  // namespace glimmora::android
