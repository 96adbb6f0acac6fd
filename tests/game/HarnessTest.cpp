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

// The harness keeps only the latest lines: a test that would look through a longer log is told so,
// rather than miss a line that fell out.
TEST(Harness, LookingThroughALogLongerThanItKeepsFailsTheTest) {
    GameHarness harness({.withGL = false});
    ASSERT_TRUE(harness.launch());
    for (size_t i = 0; i <= enginetest::LogCapture::kKeptLines; ++i) ENGINE_LOGD("test", "line %zu", i);
    EXPECT_NONFATAL_FAILURE(harness.logContains("test: line 1"), "older ones are gone");
    EXPECT_NONFATAL_FAILURE(harness.logCount("test: line 1"), "older ones are gone");
    EXPECT_NONFATAL_FAILURE(harness.logLines(), "older ones are gone");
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
