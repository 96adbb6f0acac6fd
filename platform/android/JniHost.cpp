#include "JniHost.h"

#include "JniLookup.h"
#include "Library.h"

namespace glimmora::android {

bool JniHost::invokeStaticMethod(const std::string& methodName) {
    JNIEnv* env = currentThreadEnv(bound() ? loadedVm() : vm_);
    StaticMethod found;
    const char* name = methodName.c_str();
    bool ok = false;
    if (bound()) {
        ok = findStaticMethod(env, hostActivityClass(), className_.c_str(), name, "()V", found);
    } else if (heldClass_) {
        ok = findStaticMethod(env, heldClass_, className_.c_str(), name, "()V", found);
    } else {
        ok = findStaticMethod(env, className_.c_str(), name, "()V", found);
    }
    if (!ok) return false;
    found.env->CallStaticVoidMethod(found.classRef, found.method);
    // A host method that throws has still been reached; its exception must not leak into the game's next
    // JNI call.
    clearPendingException(found.env, methodName.c_str());
    found.env->DeleteLocalRef(found.classRef);
    return true;
}

}  // namespace glimmora::android
