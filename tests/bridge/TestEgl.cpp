/*
 * Gives a Java test class natives to make a GL context, read back its surface and drop it. They
 * share one context, so the calls go make, read, drop; registerTestEgl has to bind them first.
 */
#include "TestEgl.h"

#include <cstdio>
#include <memory>
#include <string>

#include "PlatformContext.h"

namespace glimmora::test {
namespace {

// One drawing thread at a time holds it.
std::unique_ptr<enginetest::PlatformContext> gContext;

jboolean JNICALL makeContext(JNIEnv*, jclass, jint width, jint height) {
    std::string error;
    // The new context is made before the old one is destroyed. A failed make also drops the old
    // one, leaving none.
    gContext = enginetest::PlatformContext::make(width, height, error);
    if (!gContext) std::fprintf(stderr, "TestEgl: %s\n", error.c_str());
    return gContext ? JNI_TRUE : JNI_FALSE;
}

void JNICALL dropContext(JNIEnv*, jclass) {
    gContext.reset();
}

jbyteArray JNICALL readSurface(JNIEnv* env, jclass) {
    // Without a context Java gets an empty array, not null.
    if (!gContext) return env->NewByteArray(0);
    int width = 0;
    int height = 0;
    const std::string rows = gContext->readSurface(width, height);
    jbyteArray array = env->NewByteArray(static_cast<jsize>(rows.size()));
    // Null here means the allocation failed and its exception is pending, so null goes back to
    // Java.
    if (array) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(rows.size()),
                                reinterpret_cast<const jbyte*>(rows.data()));
    }
    return array;
}

}  // namespace

bool registerTestEgl(JNIEnv* env) {
    jclass c = env->FindClass("app/glimmora/test/TestEgl");
    if (!c) {
        // A failed FindClass leaves an exception pending, which would upset later JNI calls.
        env->ExceptionClear();
        return false;
    }
    const JNINativeMethod methods[] = {
        {const_cast<char*>("makeContext"), const_cast<char*>("(II)Z"), reinterpret_cast<void*>(&makeContext)},
        {const_cast<char*>("dropContext"), const_cast<char*>("()V"), reinterpret_cast<void*>(&dropContext)},
        {const_cast<char*>("readSurface"), const_cast<char*>("()[B"), reinterpret_cast<void*>(&readSurface)},
    };
    const bool bound = env->RegisterNatives(c, methods, 3) == JNI_OK;
    env->DeleteLocalRef(c);
    return bound;
}

}  // namespace glimmora::test
