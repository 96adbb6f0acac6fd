/*
 * Follows a request from the game to a static method of the host's Java class and checks both
 * ends: the count the Java side keeps and the lines the game logs. One table of game entries is
 * run against a host that has the methods and against hosts that lack them. Other tests reach the
 * host through a tap and the back key, through a method that throws and from a thread the VM does
 * not know. A failed call must leave an error line, no pending exception and a game that goes on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "BridgeFixture.h"
#include "GameDelegate.h"
#include "JniLookup.h"
#include "MainScreen.h"
#include "mHelper.h"

namespace glimmora::test {
namespace {

// One way the game asks its host for something. The Java method and the counter can differ in
// name: ShowShareDailog is counted in shareImage. hostMethod is also the exact message logged
// before the call, doneLine the one after it.
struct Entry {
    const char* name;
    std::function<void()> call;
    const char* hostMethod;
    const char* countField;  // of the Java test services
    const char* doneLine;
};

const Entry kEntries[] = {
    {"mHelper::MoreApps", [] { mHelper::MoreApps(); }, "moreApps", "moreApps", "MoreApps done"},
    {"mHelper::shareImage", [] { mHelper::shareImage(); }, "ShowShareDailog", "shareImage",
     "ShowShareDailog done"},
    {"mHelper::showFullScreenAd", [] { mHelper::showFullScreenAd(); }, "showFullAd", "showFullAd",
     "ShowFullAd done"},
    {"ExitPopUp", [] { engine::Application::existingInstance()->ExitPopUp(); }, "showExitDialog",
     "showExitDialog", "ExitPopUp done"},
};

const char* const kCountFields[] = {"moreApps", "shareImage", "showFullAd", "showExitDialog"};

// The bounding box is in the parent's coordinates, so it is the parent that converts its centre to
// world coordinates.
engine::Vec2 pressPoint(engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->nodeToWorld({box.getMidX(), box.getMidY()});
}

using HostRequests = Bridge;

TEST_F(HostRequests, EachGameEntryReachesItsJavaMethodOnce) {
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        // Installed again for each entry, as the counts below are checked as 1 or 0, not as a
        // running total.
        callStatic(kCounting, "install");
        log.clear();
        entry.call();
        ASSERT_EQ(takePendingException(), "");
        for (const char* field : kCountFields) {
            EXPECT_EQ(calls(field), field == std::string(entry.countField) ? 1 : 0) << field;
        }
        EXPECT_EQ(log.count("host", entry.hostMethod), 1u);
        EXPECT_EQ(log.count("host", entry.doneLine), 1u);
        for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
    }
}

TEST_F(HostRequests, TitleScreenTapsAndBackKeyReachTheActivity) {
    auto* title = harness->runningLayer<MainScreen>();
    harness->wait(2.0);  // the buttons have arrived
    harness->tap(pressPoint(title->moreButton));
    // These frames stop short of the half second the title screen waits, and the 0.5 s after them
    // goes past it.
    harness->frames(25);
    EXPECT_EQ(calls("moreApps"), 0);  // asked half a second after the tap
    harness->wait(0.5);
    EXPECT_EQ(calls("moreApps"), 1);
    harness->keyBack();
    EXPECT_EQ(calls("showExitDialog"), 1);
    EXPECT_EQ(calls("shareImage"), 0);
    EXPECT_EQ(calls("showFullAd"), 0);
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);  // leaving is the host's decision
}

// A host activity class without the methods, or no such class at all.
class BareHostRequests : public Bridge, public ::testing::WithParamInterface<const char*> {};

TEST_P(BareHostRequests, LeaveOnlyLogLinesAndNoPendingException) {
    android::JniHost bare(javaVm(), GetParam());
    harness->app()->setHost(&bare);
    harness->expectError(std::string("jni: ") +
                         (GetParam() == std::string(kBareHost) ? "static method" : "class"));
    const GameSnapshot before = takeSnapshot();
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        log.clear();
        entry.call();
        // A failed class or method lookup in JNI leaves a Java exception pending, and many JNI
        // calls are not allowed until it is cleared.
        EXPECT_FALSE(jniEnv()->ExceptionCheck());
        // Two lines and no more: a done line after a failed lookup would be a third.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.count("host", entry.hostMethod), 1u);  // the request, before the lookup
        const auto& failure = log.lines().back();
        EXPECT_EQ(failure.level, engine::LogLevel::Error);
        EXPECT_EQ(failure.tag, "jni");
        EXPECT_NE(failure.message.find(entry.hostMethod), std::string::npos) << failure.message;
        EXPECT_NE(failure.message.find(GetParam()), std::string::npos) << failure.message;
    }
    EXPECT_TRUE(takeSnapshot() == before);
    for (const char* field : kCountFields) EXPECT_EQ(calls(field), 0) << field;

    // The game goes on: the title screen still answers, and a host with the methods is reached again.
    harness->app()->setHost(&host);
    harness->wait(2.0);
    harness->keyBack();
    EXPECT_EQ(calls("showExitDialog"), 1);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BareHostRequests,
                         ::testing::Values(kBareHost, "app/glimmora/test/NoSuchHost"));

TEST_F(HostRequests, AHostMethodThatThrowsIsReachedAndItsExceptionCleared) {
    android::JniHost throwing(javaVm(), "app/glimmora/test/ThrowingHost");
    harness->app()->setHost(&throwing);
    harness->expectError("jni: Java exception during moreApps");
    mHelper::MoreApps();
    EXPECT_FALSE(jniEnv()->ExceptionCheck());
    EXPECT_EQ(staticInt("app/glimmora/test/ThrowingHost", "moreApps"), 1);
    // The done line is logged even though the method threw: it marks that the call came back, not
    // that it succeeded.
    EXPECT_EQ(log.count("host", "MoreApps done"), 1u);
    EXPECT_EQ(
        log.count("jni",
                  "Java exception during moreApps: java.lang.IllegalStateException: no more apps today"),
        1u);
    // The next request works as usual.
    mHelper::MoreApps();
    EXPECT_EQ(staticInt("app/glimmora/test/ThrowingHost", "moreApps"), 2);
}

TEST_F(HostRequests, AThreadUnknownToTheVmIsAttachedForTheCall) {
    bool attachedDuringCall = false;
    bool reached = false;
    std::thread other([&] {
        void* env = nullptr;
        // The test means something only if the thread starts out detached. The second GetEnv comes
        // after the call and still finds an environment, so the attachment lasts beyond the call
        // itself.
        ASSERT_EQ(javaVm()->GetEnv(&env, JNI_VERSION_1_6), JNI_EDETACHED);
        reached = host.invokeStaticMethod("showFullAd");
        attachedDuringCall = javaVm()->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
    });
    other.join();
    EXPECT_TRUE(reached);
    EXPECT_TRUE(attachedDuringCall);
    EXPECT_EQ(calls("showFullAd"), 1);
    // A thread left attached would keep the VM from shutting down at the end of the run.
}

}  // namespace
}  // namespace glimmora::test
