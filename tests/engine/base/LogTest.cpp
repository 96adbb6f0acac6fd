#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
