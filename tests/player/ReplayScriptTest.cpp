/*
 * Pins down the replay script language from both sides: text into commands through
 * parseReplayScript and readReplayScriptFile, and commands back into text through
 * formatReplayCommand. A parse gives either commands or an error that starts with the line's
 * number, and a failed parse leaves the command list empty. The tests cover the grammar, its
 * limits, the kinds of path that are refused, and the escaping of unprintable bytes. The round
 * trips at the end tie parser and formatter together, so a change to one usually needs the other
 * changed too.
 */
#include "ReplayScript.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glimmora {
namespace {

using Kind = ReplayCommand::Kind;

// The quit in the middle does not end the parsing: the two key commands after it are still
// expected in the result.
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
        "quit\n"
        "key undo\n"
        "and key redo\n");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 12u);
    EXPECT_EQ(result.commands[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(result.commands[0].seconds, 1.5);
    EXPECT_EQ(result.commands[1].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(result.commands[1].x, 587.6f);
    EXPECT_EQ(result.commands[1].line, 4);
    EXPECT_EQ(result.commands[4].kind, Kind::Up);
    // A drag that gives no number of moves gets 10.
    EXPECT_EQ(result.commands[5].steps, 10);
    EXPECT_EQ(result.commands[6].steps, 3);
    EXPECT_FLOAT_EQ(result.commands[6].y2, 40.0f);
    EXPECT_EQ(result.commands[7].kind, Kind::KeyBack);
    EXPECT_EQ(result.commands[8].file, "title.png");
    EXPECT_EQ(result.commands[9].kind, Kind::Quit);
    EXPECT_EQ(result.commands[10].kind, Kind::KeyUndo);
    EXPECT_EQ(result.commands[11].kind, Kind::KeyRedo);
    EXPECT_TRUE(result.commands[11].withPrevious);
}

// One bad line discards the whole script, including valid commands before it, as in "wait 1"
// followed by "tap 10".
TEST(ReplayScript, MalformedLineReportsItsNumberAndKeepsNothing) {
    struct Case {
        const char* script;
        const char* expectedPrefix;
    };
    // Most rows break one rule on an otherwise plain line, and rows with a valid first line show
    // that the number is that of the failing line. As for wrapping, 35791395 seconds at 60 frames
    // a second would be 2147483700 frames, just past 2147483647, the largest signed 32-bit value.
    const Case cases[] = {
        {"wait 1\ntap 10\n", "line 2:"},
        {"wait x\n", "line 1:"},
        {"wait -1\n", "line 1:"},
        {"\n\n# c\njump 1 2\n", "line 4:"},
        {"key home\n", "line 1:"},
        {"key undo redo\n", "line 1:"},
        {"key\n", "line 1:"},
        {"drag 1 2 3 4 0\n", "line 1:"},
        {"drag 1 2 3\n", "line 1:"},
        {"shot\n", "line 1:"},
        {"tap 1 2 3 4\n", "line 1:"},
        // Fingers are whole numbers from 1 to 10; a drag that names one names its moves too.
        {"tap 0 1 2\n", "line 1:"},
        {"down 11 1 2\n", "line 1:"},
        {"move 2.5 1 2\n", "line 1:"},
        {"up -1 1 2\n", "line 1:"},
        {"tap one 1 2\n", "line 1:"},
        {"drag 0 1 2 3 4 5\n", "line 1:"},
        {"drag 2 1 2 3 4 0\n", "line 1:"},
        {"drag 2 1 2 3 4 5 6\n", "line 1:"},
        {"wait nan\n", "line 1:"},
        {"quit now\n", "line 1:"},
        // Frame counts that would wrap, waits beyond a day, drags beyond 10000 moves.
        {"wait 35791395\n", "line 1:"},
        {"wait 86400.001\n", "line 1:"},
        {"wait 1e300\n", "line 1:"},
        {"tap 1 1\ndrag 1 2 3 4 10001\n", "line 2:"},
        // Coordinates a float cannot hold.
        {"tap 1e39 0\n", "line 1:"},
        {"drag 0 0 0 -3.5e38\n", "line 1:"},
        {"move inf 0\n", "line 1:"},
        // "and" joins an input to the input before it, nothing else.
        {"and tap 1 2\n", "line 1:"},
        {"wait 1\nand tap 1 2\n", "line 2:"},
        {"tap 1 2\nand wait 1\n", "line 2:"},
        {"tap 1 2\nand\n", "line 2:"},
        {"tap 1 2\nand and tap 1 2\n", "line 2:"},
    };
    for (const Case& c : cases) {
        const auto result = parseReplayScript(c.script);
        ASSERT_TRUE(result.error) << c.script;
        // rfind with position 0 can match only at the start, so this is a prefix test; the wording
        // after the number is left free here.
        EXPECT_EQ(result.error->rfind(c.expectedPrefix, 0), 0u) << *result.error;
        EXPECT_TRUE(result.commands.empty()) << c.script;
    }
}

// The count of numbers decides what the first one means. A tap, down, move or up takes two, or
// three with a finger in front. A drag takes four, five with its moves at the end, or six with a
// finger in front as well: "drag 4 10 20 30 40 5" is finger 4 going from (10, 20) to (30, 40) in 5
// moves.
TEST(ReplayScript, AFingerNumberMayComeFirstAndIsOneWithout) {
    const auto result = parseReplayScript(
        "down 2 1 2\nand down 3 4\nmove 2 5 6\nup 2 7 8\ntap 10 9 9\ndrag 4 10 20 30 40 5\ndrag 10 20 30 40 "
        "5\n");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 7u);
    // The expected finger of each command in script order; the 1s belong to the two lines that
    // name none.
    const int fingers[] = {2, 1, 2, 2, 10, 4, 1};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(result.commands[i].finger, fingers[i]) << i;
    EXPECT_FLOAT_EQ(result.commands[0].x, 1.0f);
    EXPECT_FLOAT_EQ(result.commands[0].y, 2.0f);
    EXPECT_FLOAT_EQ(result.commands[1].x, 3.0f);
    EXPECT_TRUE(result.commands[1].withPrevious);
    EXPECT_FLOAT_EQ(result.commands[5].x, 10.0f);
    EXPECT_FLOAT_EQ(result.commands[5].y2, 40.0f);
    EXPECT_EQ(result.commands[5].steps, 5);
    // Five numbers are a drag of finger 1 with its moves, as before fingers were numbered.
    EXPECT_FLOAT_EQ(result.commands[6].x, 10.0f);
    EXPECT_EQ(result.commands[6].steps, 5);
}

// The accepting side of the bounds whose other side is refused above: a full day passes where
// 86400.001 seconds fails, and 10000 moves pass where 10001 fail. The tap uses the largest finite
// float and a y so small that it is subnormal as a float, which must not count as out of range.
TEST(ReplayScript, LimitsThemselvesAreAccepted) {
    const auto result = parseReplayScript("wait 86400\ndrag 0 0 1 1 10000\ntap 3.4028235e38 -1e-45\n");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 3u);
    EXPECT_EQ(result.commands[0].seconds, 86400.0);
    EXPECT_EQ(result.commands[1].steps, 10000);
    EXPECT_EQ(result.commands[2].x, 3.4028235e38f);
}

TEST(ReplayScript, AtMostAMillionCommandsBlankLinesAndCommentsAside) {
    std::string script = "# a long run\n\n";
    // Each "quit\n" is 5 bytes, and the 64 spare bytes hold the comments, so the loop appends
    // without reallocating.
    script.reserve(kMaxReplayCommands * 5 + 64);
    for (size_t i = 0; i < kMaxReplayCommands; ++i) script += "quit\n";
    script += "# done\n";
    const auto full = parseReplayScript(script);
    ASSERT_FALSE(full.error) << *full.error;
    EXPECT_EQ(full.commands.size(), kMaxReplayCommands);

    // The extra command is on line N + 4 for a limit of N: two lines before the commands, N
    // commands, the closing comment, then this one. The error names the first command over the
    // limit, and the million valid ones are dropped with it.
    const auto over = parseReplayScript(script + "quit\n");
    ASSERT_TRUE(over.error);
    EXPECT_EQ(*over.error, "line " + std::to_string(kMaxReplayCommands + 4) +
                               ": more than 1000000 commands, the most a script holds");
    EXPECT_TRUE(over.commands.empty());
}

// What the player reads: a regular file, whole, named in every refusal.
TEST(ReplayScriptFile, ReadsARegularFileAndRefusesAnythingElseNamingIt) {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-script-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    // The stream is a temporary, so the file is closed and complete when the path is returned.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string good = write("good.replay", "wait 1\ntap 2 3");  // no newline at the end
    const std::string bad = write("bad.replay", "wait 1\ntap 2\n");
    // The name holds a raw escape byte, which the error must show as the text \x1b so that
    // printing it cannot send a control sequence to the terminal.
    const std::string oddName = write("odd\x1b[2J.replay", "jump\n");
    const std::string fifo = (dir / "pipe.replay").string();
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // The reader must refuse it without waiting, or this test hangs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = write("big.replay", "wait 1\n");
    // Growing the file fills it with zeros. One byte over the cap is enough for refusal, and the
    // valid first line leaves the size as the reason.
    std::filesystem::resize_file(big, kMaxReplayScriptBytes + 1);
    const std::string atCap = write("cap.replay", "wait 1\n");
    std::filesystem::resize_file(atCap, kMaxReplayScriptBytes);  // zeros after the first line

    const auto parsed = readReplayScriptFile(good);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[1].kind, Kind::Tap);

    // The error is the expected beginning of the message, not always the whole of it.
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {bad, bad + ": line 2: expected: tap [FINGER] X Y"},
        {oddName, dir.string() + "/odd\\x1b[2J.replay: line 1: unknown command \"jump\""},
        {(dir / "missing.replay").string(),
         "script " + dir.string() + "/missing.replay cannot be read: No such file or directory"},
        {dir.string(), "script " + dir.string() + " is a directory, not a file"},
        {fifo, "script " + fifo + " is a named pipe, not a regular file"},
        {"/dev/zero", "script /dev/zero is a device, not a regular file"},
        {big, "script " + big + " is larger than 16 MB, the most a script may be"},
        // At the cap it is read, and its zeros make line 2 one word of NUL bytes, shown by its start.
        {atCap, atCap + ": line 2: unknown command \"\\x00\\x00\\x00"},
        // A size of 0 in its stat does not stop the reading: the first line is read and refused.
        {"/proc/self/status", "/proc/self/status: line 1: unknown command \"Name:\""},
    };
    for (const Case& c : cases) {
        const auto result = readReplayScriptFile(c.path);
        ASSERT_TRUE(result.error) << c.path;
        EXPECT_EQ(result.error->substr(0, c.error.size()), c.error);
        // The word in the cap.replay case is nearly as long as the largest script allowed, so this
        // bound holds only if the message cuts the quoted word short.
        EXPECT_LT(result.error->size(), c.error.size() + 1000) << "one line, however long the word";
        EXPECT_TRUE(result.commands.empty());
    }
    std::filesystem::remove_all(dir);
}

// The mark belongs to the command whose line starts with "and" and does not carry over: the final
// up is unmarked again. Spaces before "and" and between the words make no difference.
TEST(ReplayScript, JoinedInputsAreMarked) {
    const auto result = parseReplayScript("down 1 2\nand move 3 4\n  and   key back\nup 5 6\n");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.commands.size(), 4u);
    EXPECT_FALSE(result.commands[0].withPrevious);
    EXPECT_TRUE(result.commands[1].withPrevious);
    EXPECT_EQ(result.commands[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(result.commands[1].y, 4.0f);
    EXPECT_TRUE(result.commands[2].withPrevious);
    EXPECT_EQ(result.commands[2].kind, Kind::KeyBack);
    EXPECT_FALSE(result.commands[3].withPrevious);
}

TEST(ReplayScript, ByteOrderMarkIsSkipped) {
    // These three bytes are the UTF-8 byte order mark. It must be dropped before the first word is
    // read, or "wait" would not be recognised.
    const auto marked = parseReplayScript("\xEF\xBB\xBFwait 1\ntap 2 3\n");
    ASSERT_FALSE(marked.error) << *marked.error;
    ASSERT_EQ(marked.commands.size(), 2u);
    EXPECT_EQ(marked.commands[0].kind, Kind::Wait);
    // Only at the start: anywhere else it is part of a word.
    const auto inside = parseReplayScript("wait 1\n\xEF\xBB\xBFtap 2 3\n");
    ASSERT_TRUE(inside.error);
    EXPECT_EQ(inside.error->rfind("line 2:", 0), 0u) << *inside.error;
}

TEST(ReplayScript, UnprintableBytesInAMalformedLineAreEscaped) {
    // The length 14 counts every byte up to and including the newline, each hex escape being one
    // byte.
    const auto result = parseReplayScript(std::string("t\x1b[2Jap\x01\xff 1 2\n", 14));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, "line 1: unknown command \"t\\x1b[2Jap\\x01\\xff\"");
    for (const char c : *result.error) {
        // Where char is signed, 0xff is negative and fails the lower bound; where it is unsigned,
        // it fails the upper one. The cast makes the message show 255 rather than -1.
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(static_cast<unsigned char>(c));
    }
}

// Covers each kind of command, joined forms and numeric extremes. Order matters in the list: a
// joined command must follow an input, since the parser refuses "and" after a wait or at the
// start.
TEST(ReplayScript, EveryCommandFormatsToALineThatParsesBackExactly) {
    auto make = [](Kind kind) {
        ReplayCommand c;
        c.kind = kind;
        return c;
    };
    std::vector<ReplayCommand> commands;
    // Values that lose something if too few digits are written: 5e-324 is the smallest positive
    // double, and 0.1 + 0.2 is 0.30000000000000004, which needs 17 significant digits. The last
    // two sit just under the day limit and on it.
    for (const double seconds : {0.0, 5e-324, 1e-300, 1.0 / 60.0, 0.1 + 0.2, 86399.99999999999, 86400.0}) {
        ReplayCommand c = make(Kind::Wait);
        c.seconds = seconds;
        commands.push_back(c);
    }
    // Both zeros, subnormal and smallest normal floats, fractions without an exact binary form,
    // and the largest finite values. 16777217 has no float of its own and is stored as 16777216,
    // so that is what must come back.
    const float extremes[] = {0.0f, -0.0f,    1e-45f,      -1.17549435e-38f, 0.001f,        -0.004f,
                              0.1f, 1.0f / 3, 16777217.0f, 123456.7f,        3.4028235e38f, -3.4028235e38f};
    for (const float v : extremes) {
        for (const Kind kind : {Kind::Tap, Kind::Down, Kind::Move, Kind::Up}) {
            ReplayCommand c = make(kind);
            c.x = v;
            // The opposite sign puts each magnitude through y as well, and pairs 0 with -0.
            c.y = -v;
            commands.push_back(c);
        }
        ReplayCommand joined = make(Kind::Move);
        joined.x = 1.0f;
        joined.y = v;
        joined.withPrevious = true;
        commands.push_back(joined);
    }
    // Finger 1 is what a line without a number means, and 10 is the highest accepted, so both ends
    // of the range are written and read back.
    for (const int finger : {1, 2, 10}) {
        for (const Kind kind : {Kind::Tap, Kind::Down, Kind::Move, Kind::Up, Kind::Drag}) {
            ReplayCommand c = make(kind);
            c.finger = finger;
            c.x = 7.5f;
            if (kind == Kind::Drag) {
                c.y2 = -1.0f;
                c.steps = 3;
            }
            commands.push_back(c);
        }
    }
    // A drag with every value at the extreme is longer than any fixed line buffer.
    ReplayCommand drag = make(Kind::Drag);
    drag.x = -3.4028235e38f;
    drag.y = 3.4028235e38f;
    drag.x2 = -1.17549435e-38f;
    drag.y2 = -3.4028233e38f;
    drag.steps = 10000;
    commands.push_back(drag);
    // Valid because the plain drag just before it is an input. One move is the fewest a drag may
    // have.
    drag.withPrevious = true;
    drag.steps = 1;
    commands.push_back(drag);
    ReplayCommand key = make(Kind::KeyBack);
    commands.push_back(key);
    key.withPrevious = true;
    commands.push_back(key);
    commands.push_back(make(Kind::KeyUndo));
    commands.push_back(make(Kind::KeyRedo));
    ReplayCommand shot = make(Kind::Shot);
    // A long path with a DEL byte and a two-byte UTF-8 character: file names must come back
    // unchanged, not escaped as they are in error messages.
    shot.file = std::string(300, 'p') + "/\x7f\xc3\xa9.png";
    commands.push_back(shot);
    commands.push_back(make(Kind::Quit));

    std::string text;
    for (const ReplayCommand& c : commands) {
        const std::string line = formatReplayCommand(c);
        // A newline inside a formatted command would split it in two and shift the commands after
        // it, so the comparison by index below would no longer line up.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        text += line + "\n";
    }
    const auto again = parseReplayScript(text);
    ASSERT_FALSE(again.error) << *again.error << "\n" << text;
    ASSERT_EQ(again.commands.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_TRUE(sameCommand(again.commands[i], commands[i]))
            << formatReplayCommand(commands[i]) << " came back as " << formatReplayCommand(again.commands[i]);
        // Bit for bit: the sign of zero survives too.
        EXPECT_EQ(std::signbit(again.commands[i].x), std::signbit(commands[i].x)) << i;
    }
}

// A shorter round trip that starts from text and compares fields directly, without relying on
// sameCommand. EXPECT_FLOAT_EQ allows a few units in the last place, so the exactness of the
// digits rests on the test above.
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
