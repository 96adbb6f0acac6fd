#include "JniHost.h"

#include "JniLookup.h"

namespace glimmora::android {

bool JniHost::invokeStaticMethod(const std::string& methodName) {
    StaticMethod found;
    if (!findStaticMethod(currentThreadEnv(vm_), activityClass_.c_str(), methodName.c_str(), "()V", found)) {
        return false;
    }
    found.env->CallStaticVoidMethod(found.classRef, found.method);
    // A host method that throws has still been reached; its exception must not leak into the game's next
    // JNI call.
    clearPendingException(found.env, methodName.c_str());
    found.env->DeleteLocalRef(found.classRef);
    return true;
}

}  // namespace glimmora::android
