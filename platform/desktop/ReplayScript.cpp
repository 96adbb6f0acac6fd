/*
 * Converts between replay script text and ReplayCommand values in both directions. Reading a file
 * checks its kind and size, loads it into one string and hands that to the parser, which cuts it
 * into lines and words and checks them verb by verb. The first failure ends the work and comes
 * back as an error text with no commands. The formatter is the counterpart of the parser: a change
 * to the syntax of a verb has to be made in both, or recorded scripts stop playing back.
 */
#include "ReplayScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace glimmora {
namespace {

// Split on the C locale's white space, as a stream would, without making one for every line.
std::vector<std::string> splitWords(std::string_view line) {
    // The carriage return counts as white space, so lines ending in CR LF parse like the others.
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string> words;
    for (size_t start = line.find_first_not_of(kSpace); start != std::string_view::npos;) {
        const size_t end = line.find_first_of(kSpace, start);
        // For the last word end is npos; end - start is then still huge and substr cuts it to what
        // is left.
        words.emplace_back(line.substr(start, end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(kSpace, end);
    }
    return words;
}

// The whole word must be a number: "1.5s" leaves the s unread and fails. strtod also takes "inf"
// and "nan", and turns an overflow into infinity, which the finite test rejects. `out` may be
// changed even when the result is false.
bool parseSeconds(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Straight to float: going through double could round twice and miss the value that was written.
bool parseCoordinate(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool parseWhole(const std::string& word, int most, int& out) {
    double value = 0;
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. "2.5" fails the floor test, while "1e3" passes as 1000 where `most` allows it.
    if (!parseSeconds(word, value) || value < 1 || value > most || value != std::floor(value)) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseSteps(const std::string& word, int& out) {
    return parseWhole(word, kMaxReplayDragSteps, out);
}

// Fills numbers[] from words[first..]; false on a non-number.
bool parseCoordinates(const std::vector<std::string>& words, size_t first, size_t count, float* numbers) {
    // There is no bounds check here: the caller must have made sure that first + count words
    // exist.
    for (size_t i = 0; i < count; ++i) {
        if (!parseCoordinate(words[first + i], numbers[i])) return false;
    }
    return true;
}

template <typename T>
std::string shortest(T value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same value of
    // type T. A float therefore has to come in as a float; widened to double, 0.1f would print a
    // long tail of digits. No terminator is written, so the length comes from result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Numbers are compared exactly, with no tolerance, because formatted values read back unchanged.
// Fields that the kind does not use count too, and a field added to ReplayCommand has to be added
// here.
bool sameCommand(const ReplayCommand& a, const ReplayCommand& b) {
    return a.kind == b.kind && a.seconds == b.seconds && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.steps == b.steps && a.finger == b.finger && a.file == b.file &&
           a.withPrevious == b.withPrevious;
}

// Decides what "and" may join. There is no default case, so a compiler that checks enum switches
// can point out a kind that was not sorted in; the return after the switch covers values outside
// the enum.
bool isInputCommand(ReplayCommand::Kind kind) {
    switch (kind) {
        case ReplayCommand::Kind::Tap:
        case ReplayCommand::Kind::Down:
        case ReplayCommand::Kind::Move:
        case ReplayCommand::Kind::Up:
        case ReplayCommand::Kind::Drag:
        case ReplayCommand::Kind::KeyBack:
        case ReplayCommand::Kind::KeyUndo:
        case ReplayCommand::Kind::KeyRedo:
        case ReplayCommand::Kind::Background:
        case ReplayCommand::Kind::Foreground:
            return true;
        case ReplayCommand::Kind::LoseContext:
        case ReplayCommand::Kind::Wait:
        case ReplayCommand::Kind::Shot:
        case ReplayCommand::Kind::Quit:
            return false;
    }
    return false;
}

ReplayParseResult parseReplayScript(std::string_view text) {
    ReplayParseResult result;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int lineNo = 0;
    // Line by line over the text itself: a large script is not copied again.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a newline takes the rest of the text, which empties it and ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // what an editor shows.
        ++lineNo;
        // A # starts a comment wherever it stands, even inside a word. Without one, find gives
        // npos and substr keeps the whole line.
        const std::vector<std::string> all = splitWords(raw.substr(0, raw.find('#')));
        if (all.empty()) continue;

        ReplayCommand cmd;
        cmd.line = lineNo;
        auto fail = [&](const std::string& why) {
            // Commands parsed from earlier lines are dropped, so a result with an error holds none
            // that could be played by mistake.
            result.commands.clear();
            // A word can be megabytes long: the message shows its start.
            constexpr size_t kShown = 160;
            const std::string shown = why.size() > kShown ? why.substr(0, kShown) + "..." : why;
            // Escaped after the cut, because escaping can make the text longer and would otherwise
            // run over the whole word.
            result.error = "line " + std::to_string(lineNo) + ": " + engine::printable(shown);
            return result;
        };

        // Tested after blank lines are skipped, so they do not count towards the limit. The
        // command numbered 1000000 is still accepted and the next one fails.
        if (result.commands.size() == kMaxReplayCommands)
            return fail("more than " + std::to_string(kMaxReplayCommands) +
                        " commands, the most a script holds");
        cmd.withPrevious = all[0] == "and";
        const size_t first = cmd.withPrevious ? 1 : 0;  // index of the verb
        if (first >= all.size()) return fail("expected: and INPUT");
        const std::string& verb = all[first];
        // Words after the verb: "and tap 2 100 200" has first = 1 and args = 5 - 1 - 1 = 3.
        const size_t args = all.size() - first - 1;
        float n[4] = {0, 0, 0, 0};

        if (verb == "wait") {
            double seconds = 0;
            if (args != 1 || !parseSeconds(all[first + 1], seconds) || seconds < 0)
                return fail("expected: wait SECONDS");
            // Beyond this the frame count would not fit, and no test needs more in one line.
            if (seconds > kMaxReplayWaitSeconds) return fail("wait: at most 86400 seconds (a day) per line");
            cmd.kind = ReplayCommand::Kind::Wait;
            cmd.seconds = seconds;
        } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            // A finger number may come first.
            const size_t finger = args == 3 ? 1 : 0;
            // The count is tested first, and || stops there, so no missing word is indexed below.
            // "tap 2 100 200" has three arguments: finger 2, coordinates from the second one on.
            // With two arguments the finger stays at its default of 1.
            if ((args != 2 && args != 3) ||
                (finger && !parseWhole(all[first + 1], kMaxReplayFingers, cmd.finger)) ||
                !parseCoordinates(all, first + 1 + finger, 2, n))
                return fail("expected: " + verb + " [FINGER] X Y, FINGER from 1 to 10");
            cmd.kind = verb == "tap"    ? ReplayCommand::Kind::Tap
                       : verb == "down" ? ReplayCommand::Kind::Down
                       : verb == "move" ? ReplayCommand::Kind::Move
                                        : ReplayCommand::Kind::Up;
            cmd.x = n[0];
            cmd.y = n[1];
        } else if (verb == "drag") {
            // Five numbers keep their meaning (N last), so a finger number first comes with N.
            const size_t finger = args == 6 ? 1 : 0;
            // "drag 0 0 100 50 20" has five arguments and means finger 1 with 20 steps; "drag 2 0
            // 0 100 50 20" has six and means finger 2. With four, the step count keeps its default
            // of 10. As above, the count test guards the indexing after it.
            if (args < 4 || args > 6 ||
                (finger && !parseWhole(all[first + 1], kMaxReplayFingers, cmd.finger)) ||
                !parseCoordinates(all, first + 1 + finger, 4, n) ||
                (args >= 5 && !parseSteps(all[first + 5 + finger], cmd.steps)))
                return fail(
                    "expected: drag [FINGER] X1 Y1 X2 Y2 [N] (N too with a FINGER), FINGER from 1 to 10, "
                    "N from 1 to 10000");
            cmd.kind = ReplayCommand::Kind::Drag;
            cmd.x = n[0];
            cmd.y = n[1];
            cmd.x2 = n[2];
            cmd.y2 = n[3];
        } else if (verb == "key") {
            // A wrong number of arguments leaves the key empty, so it ends in the same error as an
            // unknown key.
            const std::string key = args == 1 ? all[first + 1] : std::string();
            if (key != "back" && key != "undo" && key != "redo") return fail("expected: key back|undo|redo");
            cmd.kind = key == "back"   ? ReplayCommand::Kind::KeyBack
                       : key == "undo" ? ReplayCommand::Kind::KeyUndo
                                       : ReplayCommand::Kind::KeyRedo;
        } else if (verb == "background" || verb == "foreground" || verb == "lose-context") {
            if (args != 0) return fail("expected: " + verb);
            cmd.kind = verb == "background"   ? ReplayCommand::Kind::Background
                       : verb == "foreground" ? ReplayCommand::Kind::Foreground
                                              : ReplayCommand::Kind::LoseContext;
        } else if (verb == "shot") {
            if (args != 1) return fail("expected: shot FILE");
            cmd.kind = ReplayCommand::Kind::Shot;
            cmd.file = all[first + 1];
        } else if (verb == "quit") {
            if (args != 0) return fail("expected: quit");
            cmd.kind = ReplayCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        // The command before may itself start with "and", so several inputs can be chained into
        // one frame. A wait, shot, quit or lose-context breaks the chain, and the first command of
        // a script has nothing to join.
        if (cmd.withPrevious && (!isInputCommand(cmd.kind) || result.commands.empty() ||
                                 !isInputCommand(result.commands.back().kind)))
            return fail("\"and\" joins an input to the input on the line before");
        result.commands.push_back(cmd);
    }
    return result;
}

namespace {

const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The whole file into `text`, at most kMaxReplayScriptBytes of it; false with `why` set otherwise.
bool readBounded(int fd, std::string& text, std::string& why) {
    // Sized by reading, not by the stat: a file may grow meanwhile, and some report a size of 0.
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            // A signal that arrives before any data was read is no error; the read is tried again.
            if (errno == EINTR) continue;
            why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        // Tested before appending, so the text never grows past the limit. A file of exactly the
        // limit is accepted.
        if (text.size() + static_cast<size_t>(n) > kMaxReplayScriptBytes) {
            why = "is larger than " + std::to_string(kMaxReplayScriptBytes >> 20) +
                  " MB, the most a script may be";
            return false;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

// The order is stat, open, fstat, read, close, parse. The first look keeps pipes and devices from
// being opened, and the second is made on the open descriptor, so it describes the very file that
// is read.
ReplayParseResult readReplayScriptFile(const std::string& path) {
    ReplayParseResult result;
    const std::string shown = engine::printable(path);
    const auto fail = [&](const std::string& why) {
        result.error = "script " + shown + " " + why;
        return result;
    };
    // Returns nothing for a file that may be read, otherwise the reason, worded to follow the file
    // name in fail(). It serves both looks, so they apply the same rules.
    const auto regularFile = [&](const struct stat& info) -> std::optional<std::string> {
        if (S_ISDIR(info.st_mode)) return "is a directory, not a file";
        if (!S_ISREG(info.st_mode))
            return std::string("is ") + kindOfFile(info.st_mode) + ", not a regular file";
        // Refuses a large file before reading it; readBounded() still counts for itself, as the
        // size may change.
        if (static_cast<unsigned long long>(info.st_size) > kMaxReplayScriptBytes)
            return "is larger than " + std::to_string(kMaxReplayScriptBytes >> 20) +
                   " MB, the most a script may be";
        return std::nullopt;
    };
    // Looked at before it is opened: opening a named pipe would wait for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (const auto why = regularFile(info)) return fail(*why);
    // Without blocking, and looked at again, in case the name was swapped for a pipe in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    std::string text;
    std::string why;
    std::optional<std::string> refused;
    // The error text is made here, before close(), which may overwrite errno. Failures are kept in
    // variables and not returned at once, so that the descriptor is closed on each path.
    if (::fstat(fd, &info) != 0)
        refused = std::string("cannot be read: ") + std::strerror(errno);
    else
        refused = regularFile(info);
    const bool read = !refused && readBounded(fd, text, why);
    ::close(fd);
    if (refused) return fail(*refused);
    if (!read) return fail(why);

    result = parseReplayScript(text);
    if (result.error) result.error = shown + ": " + *result.error;
    return result;
}

// Relies on the enum value alone to choose the fields to write; the line number is not written. A
// command with withPrevious set parses again only when its line follows that of another input.
std::string formatReplayCommand(const ReplayCommand& c) {
    const std::string prefix = c.withPrevious ? "and " : "";
    const auto point = [](float x, float y) { return shortest(x) + " " + shortest(y); };
    // Finger 1 is written as the lines without a finger were.
    const std::string finger = c.finger == 1 ? "" : std::to_string(c.finger) + " ";
    switch (c.kind) {
        case ReplayCommand::Kind::Wait:
            return prefix + "wait " + shortest(c.seconds);
        case ReplayCommand::Kind::Tap:
            return prefix + "tap " + finger + point(c.x, c.y);
        case ReplayCommand::Kind::Down:
            return prefix + "down " + finger + point(c.x, c.y);
        case ReplayCommand::Kind::Move:
            return prefix + "move " + finger + point(c.x, c.y);
        case ReplayCommand::Kind::Up:
            return prefix + "up " + finger + point(c.x, c.y);
        case ReplayCommand::Kind::Drag:
            // The step count is written even when it is the default. Without it, finger 2 dragging
            // from 0 0 to 100 50 would read "drag 2 0 0 100 50", which parses as finger 1 going
            // from 2 0 to 0 100 in 50 steps.
            return prefix + "drag " + finger + point(c.x, c.y) + " " + point(c.x2, c.y2) + " " +
                   std::to_string(c.steps);
        case ReplayCommand::Kind::KeyBack:
            return prefix + "key back";
        case ReplayCommand::Kind::KeyUndo:
            return prefix + "key undo";
        case ReplayCommand::Kind::KeyRedo:
            return prefix + "key redo";
        case ReplayCommand::Kind::Background:
            return prefix + "background";
        case ReplayCommand::Kind::Foreground:
            return prefix + "foreground";
        case ReplayCommand::Kind::LoseContext:
            return prefix + "lose-context";
        case ReplayCommand::Kind::Shot:
            return prefix + "shot " + c.file;
        case ReplayCommand::Kind::Quit:
            return prefix + "quit";
    }
    // Reached only by a value outside the enum.
    return {};
}

}  // namespace glimmora
