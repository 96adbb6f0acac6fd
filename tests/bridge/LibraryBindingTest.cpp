/*
 * Checks what loading the library sets up and what works before and after it. The tests play the
 * VM's part by calling JNI_OnLoad themselves, after unbinding the library where the unloaded state
 * matters, and then send requests through a host or the started game. The binding is shared by the
 * whole process, so TearDown binds it again after each test. One test compares a host given a
 * class it holds with one that must find the same class by name.
 */
#include <gtest/gtest.h>

#include <thread>

#include "BridgeFixture.h"
#include "JniLookup.h"
#include "Library.h"
#include "StartHook.h"

namespace glimmora::test {
namespace {

constexpr char kHiddenHost[] = "app/glimmora/test/hidden/HiddenHost";

// The hidden host class, loaded by a class loader of its own; a global reference.
jclass loadHiddenHost() {
    // The class comes from a loader of its own, so FindClass does not find it by name. The global
    // reference outlives the local ones freed here and may be used on other threads; the caller
    // deletes it. Null means the loader's lookup or the load failed.
    JNIEnv* env = jniEnv();
    jclass loader = env->FindClass("app/glimmora/test/HiddenLoader");
    if (!loader) return nullptr;
    jmethodID load = env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring jar = env->NewStringUTF(GLIMMORA_BRIDGE_HIDDEN_JAR);
    auto found = static_cast<jclass>(env->CallStaticObjectMethod(loader, load, jar));
    static_cast<void>(env->ExceptionCheck());
    jclass held = found ? static_cast<jclass>(env->NewGlobalRef(found)) : nullptr;
    env->DeleteLocalRef(jar);
    if (found) env->DeleteLocalRef(found);
    env->DeleteLocalRef(loader);
    return held;
}

int hiddenCount(jclass hidden) {
    JNIEnv* env = jniEnv();
    jfieldID field = env->GetStaticFieldID(hidden, "moreApps", "I");
    return field ? env->GetStaticIntField(hidden, field) : -1;
}

class LibraryBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops what earlier tests made the VM print, so TearDown judges this test's output alone.
        takeVmOutput();
        callStatic(kCounting, "install");
    }
    void TearDown() override {
        android::bindLibrary(javaVm(), jniEnv());
        EXPECT_EQ(takePendingException(), "");
        EXPECT_EQ(takeVmOutput(), "") << "the JNI checker complained";
    }
    LogRecorder log;
};

TEST_F(LibraryBinding, AHostMadeBeforeTheLibraryWasLoadedReachesJavaOnceItIs) {
    android::unbindLibrary(jniEnv());
    // Made with nothing to bind to, this same host works after JNI_OnLoad, so it looks the binding
    // up when it is called, not when it is made.
    android::JniHost host;
    EXPECT_FALSE(host.invokeStaticMethod("moreApps"));
    EXPECT_EQ(log.count("jni", "no JNI environment to look up app/glimmora/HostActivity.moreApps()V"), 1u);

    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_TRUE(host.invokeStaticMethod("moreApps"));
    EXPECT_EQ(staticInt(kCounting, "moreApps"), 1);
}

TEST_F(LibraryBinding, TheStartHookRunBeforeTheLoadAnswersThroughTheActivity) {
    android::unbindLibrary(jniEnv());
    ASSERT_EQ(android::startedGame(), nullptr);
    glimmora_start();
    GameDelegate* game = android::startedGame();
    ASSERT_NE(game, nullptr);
    glimmora_start();
    EXPECT_EQ(android::startedGame(), game);  // one application object

    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    for (int i = 0; i < 4; ++i) game->MoreApps();
    game->ExitPopUp();
    EXPECT_EQ(staticInt(kCounting, "moreApps"), 4);
    EXPECT_EQ(staticInt(kCounting, "showExitDialog"), 1);
    android::endGame();
    EXPECT_EQ(android::startedGame(), nullptr);
}

TEST_F(LibraryBinding, TheLoadHoldsTheHostActivityClassItFound) {
    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    jclass first = android::hostActivityClass();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(jniEnv()->GetObjectRefType(first), JNIGlobalRefType);
    jclass byName = jniEnv()->FindClass(android::kHostActivityClass);
    // Two references to one class can differ as pointers, so IsSameObject compares them.
    EXPECT_TRUE(jniEnv()->IsSameObject(first, byName));
    jniEnv()->DeleteLocalRef(byName);

    // Loaded again, it holds one reference still: the last one.
    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(jniEnv()->GetObjectRefType(android::hostActivityClass()), JNIGlobalRefType);
    android::unbindLibrary(jniEnv());
    EXPECT_EQ(android::hostActivityClass(), nullptr);
    EXPECT_EQ(android::loadedVm(), nullptr);
}

TEST_F(LibraryBinding, AHeldClassIsReachedFromAThreadWhoseLoaderCannotFindIt) {
    jclass hidden = loadHiddenHost();
    ASSERT_NE(hidden, nullptr) << takePendingException();
    android::JniHost held(javaVm(), hidden, kHiddenHost);
    android::JniHost named(javaVm(), kHiddenHost);
    bool heldReached = false;
    // The start values are the opposite of what is expected, so a call that did not run cannot
    // pass.
    bool namedReached = true;
    std::thread native([&] {
        heldReached = held.invokeStaticMethod("moreApps");
        namedReached = named.invokeStaticMethod("moreApps");
    });
    native.join();
    EXPECT_TRUE(heldReached);
    EXPECT_FALSE(namedReached);  // by name, the system's loader misses it
    EXPECT_EQ(
        log.count("jni", "class app/glimmora/test/hidden/HiddenHost not found (looking up moreApps()V)"), 1u);
    EXPECT_EQ(hiddenCount(hidden), 1);
    jniEnv()->DeleteGlobalRef(hidden);
}

}  // namespace
}  // namespace glimmora::test
