/*
 * Makes the application through createGame and follows one request from it to Java.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "GameDelegate.h"
#include "Library.h"
#include "StartHook.h"

namespace glimmora::test {
namespace {

TEST(StartHook, LogsOneLineThenMakesTheApplicationThatReachesTheActivity) {
    ASSERT_EQ(engine::Application::existingInstance(), nullptr);
    // Emptied first so that the check at the end sees only what this test made the VM print.
    takeVmOutput();
    callStatic(kCounting, "install");
    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    android::JniHost host;
    LogRecorder log;
    auto app = android::createGame(&host);
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(log.lines()[0].tag, "main");
    EXPECT_EQ(engine::Application::existingInstance(), app.get());
    EXPECT_EQ(app->getHost(), &host);

    app->MoreApps();
    EXPECT_EQ(staticInt(kCounting, "moreApps"), 1);
    // Releasing the owner also clears existingInstance, which the opening assertion of this test
    // needs to find null.
    app.reset();
    EXPECT_EQ(engine::Application::existingInstance(), nullptr);
    EXPECT_EQ(takePendingException(), "");
    EXPECT_EQ(takeVmOutput(), "") << "the JNI checker complained";
}

}  // namespace
}  // namespace glimmora::test
