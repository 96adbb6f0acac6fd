#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace glimmora::test {
namespace {

TEST(Harness, KeepsEachLineWithItsLevel) {
    GameHarness harness({.withGL = false});
    ASSERT_TRUE(harness.launch());
    ENGINE_LOGW("test", "a warning");
    ENGINE_LOGD("test", "a debug line");
    const auto& lines = harness.logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].level, engine::LogLevel::Warn);
    EXPECT_EQ(lines[lines.size() - 2].text(), "test: a warning");
    EXPECT_EQ(lines.back().level, engine::LogLevel::Debug);
    EXPECT_TRUE(harness.unexpectedErrors().empty());
}

// A picture the game asks for and cannot have fails the test, though the frame shows a magenta square.
TEST(Harness, AnErrorLineNobodyExpectedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness harness({.withGL = false});
            ASSERT_TRUE(harness.launch());
            engine::Sprite::create("no-such-picture.png");
        },
        "unexpected error line: texture: cannot load picture \"no-such-picture.png\"");
}

TEST(Harness, ADeclaredErrorPassesAndOneThatNeverComesFails) {
    {
        GameHarness harness({.withGL = false});
        harness.expectError("no-such-picture.png");
        ASSERT_TRUE(harness.launch());
        engine::Sprite::create("no-such-picture.png");
        EXPECT_TRUE(harness.unexpectedErrors().empty());
    }
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness harness({.withGL = false});
            harness.expectError("no-such-picture.png");
            ASSERT_TRUE(harness.launch());
        },
        "expected an error line with \"no-such-picture.png\"; none came");
}

}  // namespace
}  // namespace glimmora::test
