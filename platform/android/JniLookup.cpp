/*
 * Wraps JNI lookups so that a failure becomes a log line and a return value instead of a pending
 * Java exception. currentThreadEnv supplies the environment, findStaticMethod resolves a class and
 * method with it, and clearPendingException deals with whatever the Java call then threw. Most JNI
 * functions must not be called while an exception is pending, so a failed lookup clears it before
 * anything else runs.
 */
#include "JniLookup.h"

#include "engine/base/Log.h"

namespace glimmora::android {
namespace {

constexpr const char* kTag = "jni";

// Detaches a thread that this code attached, when the thread ends: a thread that exits attached keeps the
// VM from shutting down and is an error on the phone.
class AttachedThread {
  public:
    ~AttachedThread() {
        if (vm_) vm_->DetachCurrentThread();
    }
    void attachedTo(JavaVM* vm) { vm_ = vm; }

  private:
    JavaVM* vm_ = nullptr;
};

// One for each thread, destroyed as the thread ends; vm_ stays null, and nothing is detached,
// unless currentThreadEnv did the attaching.
thread_local AttachedThread tAttached;

}  // namespace

std::string takePendingException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "";
    // Cleared before the calls below, which JNI forbids while an exception is pending; thrown is a
    // local reference and stays valid.
    env->ExceptionClear();
    std::string text = "an exception that cannot describe itself";
    jclass throwable = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    auto description = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    // Either GetMethodID failed or toString itself threw; the fallback text then stands.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (description) {
        if (const char* chars = env->GetStringUTFChars(description, nullptr)) {
            text = chars;
            env->ReleaseStringUTFChars(description, chars);
        } else {
            env->ExceptionClear();
        }
    }
    if (description) env->DeleteLocalRef(description);
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(thrown);
    return text;
}

bool clearPendingException(JNIEnv* env, const char* during) {
    const std::string thrown = takePendingException(env);
    if (thrown.empty()) return false;
    ENGINE_LOGE(kTag, "Java exception during %s: %s", during, thrown.c_str());
    return true;
}

bool findStaticMethod(JNIEnv* env, const char* className, const char* methodName, const char* signature,
                      StaticMethod& found) {
    found = {};
    if (!env) {
        ENGINE_LOGE(kTag, "no JNI environment to look up %s.%s%s", className, methodName, signature);
        return false;
    }
    jclass classRef = env->FindClass(className);
    // The null class is still passed on, so the overload below logs it as not found.
    if (!classRef) env->ExceptionClear();
    const bool ok = findStaticMethod(env, classRef, className, methodName, signature, found);
    // found carries its own local reference, so this one can go.
    if (classRef) env->DeleteLocalRef(classRef);
    return ok;
}

bool findStaticMethod(JNIEnv* env, jclass classRef, const char* className, const char* methodName,
                      const char* signature, StaticMethod& found) {
    found = {};
    if (!env) {
        ENGINE_LOGE(kTag, "no JNI environment to look up %s.%s%s", className, methodName, signature);
        return false;
    }
    if (!classRef) {
        ENGINE_LOGE(kTag, "class %s not found (looking up %s%s)", className, methodName, signature);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(classRef, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        ENGINE_LOGE(kTag, "static method %s%s not found on %s", methodName, signature, className);
        return false;
    }
    // A reference of the caller's own, whatever kind it was given.
    found = {env, static_cast<jclass>(env->NewLocalRef(classRef)), method};
    return true;
}

JNIEnv* currentThreadEnv(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    // A thread already attached returns here without touching tAttached, so one attached elsewhere
    // is left for its owner to detach.
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) {
        ENGINE_LOGE(kTag, "the VM gives no JNI environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    // Android's jni.h takes a JNIEnv** here and the desktop JDK's a void**, hence the two calls.
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint attach = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint attach = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (attach != JNI_OK || !attached) {
        ENGINE_LOGE(kTag, "could not attach this thread to the VM");
        return nullptr;
    }
    tAttached.attachedTo(vm);
    return attached;
}

}  // namespace glimmora::android
