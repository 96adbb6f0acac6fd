#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"

namespace {

TEST(Printable, EscapesEveryByteATerminalWouldActOn) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"plain words, digits 0-9 and ~!", "plain words, digits 0-9 and ~!"},
        {"\x1b[2J", "\\x1b[2J"},                            // a terminal's escape
        {std::string("a\0b", 3), "a\\x00b"},                // a NUL inside does not end the text
        {"tab\tnew\nline\r", "tab\\x09new\\x0aline\\x0d"},  // control bytes
        {"\x7f\x80\xff", "\\x7f\\x80\\xff"},                // DEL and bytes past ASCII
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},                   // UTF-8 too: shown as its bytes
        {"C:\\x41", "C:\\x5cx41"},  // a backslash is escaped, so "\x41" in the text cannot pass for "A"
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::printable(c.text), c.shown);
    }
}

// A run of any length keeps the latest lines and the errors of every kind, in bounded memory.
TEST(LogCapture, KeepsTheLatestLinesAndEveryKindOfErrorCountingTheRest) {
    using enginetest::LogCapture;
    engine::setLogToStderr(false);
    LogCapture log;
    const size_t extra = 10;
    for (size_t i = 0; i < LogCapture::kKeptLines + extra; ++i) ENGINE_LOGD("test", "line %zu", i);
    ASSERT_EQ(log.lines().size(), LogCapture::kKeptLines);
    EXPECT_EQ(log.lines().front().message, "line " + std::to_string(extra));
    EXPECT_EQ(log.lines().back().message, "line " + std::to_string(LogCapture::kKeptLines + extra - 1));
    EXPECT_EQ(log.droppedLines(), extra);

    // Every error line until there are kKeptErrors; then a repeat is only counted, a new one kept.
    for (size_t i = 0; i < LogCapture::kKeptErrors + extra; ++i) ENGINE_LOGE("test", "the same error");
    ENGINE_LOGE("test", "another error");
    ENGINE_LOGE("test", "the same error");
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), LogCapture::kKeptErrors + 1);
    EXPECT_EQ(errors.back(), "test: another error");
    EXPECT_EQ(log.droppedErrors(), extra + 1);
    EXPECT_EQ(log.errorsMentioning("another"), 1u);
    EXPECT_EQ(log.at(engine::LogLevel::Error).size(), LogCapture::kKeptErrors + 1);
    // The latest lines hold errors too, in their place.
    EXPECT_EQ(log.lines().back().text(), "test: the same error");

    log.clear();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(log.droppedLines(), 0u);
    EXPECT_EQ(log.droppedErrors(), 0u);
    engine::setLogToStderr(true);
}

}  // namespace
