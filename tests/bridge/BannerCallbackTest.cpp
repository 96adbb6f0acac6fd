/*
 * Calls the host's banner callback from Java and checks its effect: one debug line in the log and
 * an unchanged game. The tests drive a Java helper class through the Bridge fixture, take the
 * pending exception, then read the recorded log and, where state matters, compare snapshots. They
 * also cover the binding made by JNI_OnLoad, registration on unsuitable classes, and callbacks
 * from a second thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "BridgeFixture.h"
#include "HostCallbacks.h"
#include "Library.h"

namespace glimmora::test {
namespace {

using BannerCallback = Bridge;

TEST_F(BannerCallback, AnyAnswerFromJavaLogsTheSameLineAndChangesNothing) {
    const std::optional<std::string> answers[] = {"true", "false", "", std::nullopt};
    const GameSnapshot before = takeSnapshot();
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer ? "\"" + *answer + "\"" : "null");
        // Cleared per answer, so the single line expected below belongs to this call alone.
        log.clear();
        callStaticWithString(kBannerCaller, "call", answer ? answer->c_str() : nullptr);
        ASSERT_EQ(takePendingException(), "");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Debug);
        EXPECT_EQ(log.lines()[0].tag, "host");
        EXPECT_EQ(log.lines()[0].message, "Banner Ad Loaded");
        EXPECT_TRUE(takeSnapshot() == before);
    }
}

TEST_F(BannerCallback, IsBoundWhenTheLibraryIsLoaded) {
    JNIEnv* env = jniEnv();
    jclass activity = env->FindClass(android::kHostActivityClass);
    ASSERT_NE(activity, nullptr);
    // With the native method unbound, the same Java call must throw and log nothing, which shows
    // that the later success comes from JNI_OnLoad.
    ASSERT_EQ(env->UnregisterNatives(activity), JNI_OK);
    callStaticWithString(kBannerCaller, "call", "true");
    EXPECT_NE(takePendingException().find("UnsatisfiedLinkError"), std::string::npos);
    EXPECT_EQ(log.count("host", "Banner Ad Loaded"), 0u);

    EXPECT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(android::loadedVm(), javaVm());
    callStaticWithString(kBannerCaller, "call", "true");
    EXPECT_EQ(takePendingException(), "");
    EXPECT_EQ(log.count("host", "Banner Ad Loaded"), 1u);
    env->DeleteLocalRef(activity);
}

TEST_F(BannerCallback, ClassesWithoutTheDeclarationAreRefusedCleanly) {
    harness->expectError("jni: class app/glimmora/test/NoSuchHost not found");
    harness->expectError("declares no native BannerAdLoaded");
    for (const char* className : {kBareHost, "app/glimmora/test/NoSuchHost"}) {
        SCOPED_TRACE(className);
        log.clear();
        EXPECT_FALSE(android::registerHostCallbacks(jniEnv(), className));
        // A failed class or method lookup in JNI leaves a Java exception pending, so registration
        // has to clear it before returning.
        EXPECT_FALSE(jniEnv()->ExceptionCheck());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.lines()[0].message.find(className), std::string::npos);
    }
}

// The host's own thread calls back all the while the game runs and logs on its thread: every line of
// both arrives, each from its own thread, and the game is left as it was.
TEST_F(BannerCallback, FromAJavaThreadWhileTheGameRuns) {
    constexpr int kCallbacks = 20000;
    const GameSnapshot before = takeSnapshot();
    callStaticWithStringAndInt(kBannerCaller, "start", "true", kCallbacks);
    ASSERT_EQ(takePendingException(), "");
    int gameLines = 0;
    // At least ten rounds run, so 1000 game lines are logged even if the Java thread ends early; a
    // frame is run on rounds 0, 50, 100 and so on.
    for (int round = 0; round < 10 || staticBoolean(kBannerCaller, "running"); ++round) {
        for (int i = 0; i < 100; ++i) ENGINE_LOGD("test", "game line %d", gameLines++);
        if (round % 50 == 0) harness->frames(1);
    }
    // The log is read only after this call, because the recorder has no lock of its own against a
    // thread still writing.
    callStatic(kBannerCaller, "finish");
    ASSERT_EQ(takePendingException(), "");

    const std::thread::id game = std::this_thread::get_id();
    int banner = 0;
    int seenGameLines = 0;
    for (const auto& line : log.lines()) {
        if (line.tag == "host" && line.message == "Banner Ad Loaded") {
            ++banner;
            EXPECT_NE(line.thread, game);
        } else if (line.tag == "test") {
            // Callback lines may fall between game lines, but the game's own numbers must still
            // run 0, 1, 2 without gaps.
            EXPECT_EQ(line.message, "game line " + std::to_string(seenGameLines));
            ++seenGameLines;
            EXPECT_EQ(line.thread, game);
        }
    }
    EXPECT_EQ(banner, kCallbacks);
    EXPECT_EQ(seenGameLines, gameLines);
    GameSnapshot after = takeSnapshot();
    after.soundRequests = before.soundRequests;  // frames passed; nothing else may differ
    EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace glimmora::test
