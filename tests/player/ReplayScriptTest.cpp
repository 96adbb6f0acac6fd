#include "ReplayScript.h"

#include <gtest/gtest.h>

namespace glimmora {
namespace {

using Kind = ReplayCommand::Kind;

TEST(ReplayScript, ParsesEveryCommandWithCommentsAndBlankLines) {
    const auto result = parseReplayScript(
        "# the tour\n"
        "wait 1.5\n"
        "\n"
        "tap 587.6 485.6   # play\n"
        "down 1 2\nmove 3 4\nup 5 6\n"
        "drag 10 20 30 40\n"
        "drag 10 20 30 40 3\n"
        "key back\n"
        "shot title.png\n"
        "quit\n");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 10u);
    EXPECT_EQ(result.commands[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(result.commands[0].seconds, 1.5);
    EXPECT_EQ(result.commands[1].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(result.commands[1].x, 587.6f);
    EXPECT_EQ(result.commands[1].line, 4);
    EXPECT_EQ(result.commands[4].kind, Kind::Up);
    EXPECT_EQ(result.commands[5].steps, 10);
    EXPECT_EQ(result.commands[6].steps, 3);
    EXPECT_FLOAT_EQ(result.commands[6].y2, 40.0f);
    EXPECT_EQ(result.commands[7].kind, Kind::KeyBack);
    EXPECT_EQ(result.commands[8].file, "title.png");
    EXPECT_EQ(result.commands[9].kind, Kind::Quit);
}

TEST(ReplayScript, MalformedLineReportsItsNumberAndKeepsNothing) {
    struct Case {
        const char* script;
        const char* expectedPrefix;
    };
    const Case cases[] = {
        {"wait 1\ntap 10\n", "line 2:"},    {"wait x\n", "line 1:"},   {"wait -1\n", "line 1:"},
        {"\n\n# c\njump 1 2\n", "line 4:"}, {"key home\n", "line 1:"}, {"drag 1 2 3 4 0\n", "line 1:"},
        {"drag 1 2 3\n", "line 1:"},        {"shot\n", "line 1:"},     {"tap 1 2 3\n", "line 1:"},
        {"wait nan\n", "line 1:"},          {"quit now\n", "line 1:"},
    };
    for (const Case& c : cases) {
        const auto result = parseReplayScript(c.script);
        ASSERT_TRUE(result.error) << c.script;
        EXPECT_EQ(result.error->rfind(c.expectedPrefix, 0), 0u) << *result.error;
        EXPECT_TRUE(result.commands.empty()) << c.script;
    }
}

TEST(ReplayScript, FormattedCommandsParseBackToTheSame) {
    const auto original =
        parseReplayScript("wait 0.25\ntap 1.5 2.25\ndrag 1 2 3 4 7\nkey back\nshot a.png\nquit\n");
    ASSERT_FALSE(original.error);
    std::string text;
    for (const auto& c : original.commands) text += formatReplayCommand(c) + "\n";
    const auto again = parseReplayScript(text);
    ASSERT_FALSE(again.error);
    ASSERT_EQ(again.commands.size(), original.commands.size());
    for (size_t i = 0; i < again.commands.size(); ++i) {
        EXPECT_EQ(again.commands[i].kind, original.commands[i].kind);
        EXPECT_FLOAT_EQ(again.commands[i].x, original.commands[i].x);
        EXPECT_FLOAT_EQ(again.commands[i].y2, original.commands[i].y2);
        EXPECT_EQ(again.commands[i].steps, original.commands[i].steps);
        EXPECT_EQ(again.commands[i].file, original.commands[i].file);
    }
}

}  // namespace
}  // namespace glimmora
