#include "ReplayScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace glimmora {
namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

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
    if (!parseSeconds(word, value) || value < 1 || value > most || value != std::floor(value)) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseSteps(const std::string& word, int& out) {
    return parseWhole(word, kMaxReplayDragSteps, out);
}

// Messages go to a terminal: anything but printable ASCII is shown as \xNN.
std::string printable(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

// Fills numbers[] from words[first..]; false on a non-number.
bool parseCoordinates(const std::vector<std::string>& words, size_t first, size_t count, float* numbers) {
    for (size_t i = 0; i < count; ++i) {
        if (!parseCoordinate(words[first + i], numbers[i])) return false;
    }
    return true;
}

template <typename T>
std::string shortest(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool sameCommand(const ReplayCommand& a, const ReplayCommand& b) {
    return a.kind == b.kind && a.seconds == b.seconds && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.steps == b.steps && a.finger == b.finger && a.file == b.file &&
           a.withPrevious == b.withPrevious;
}

bool isInputCommand(ReplayCommand::Kind kind) {
    switch (kind) {
        case ReplayCommand::Kind::Tap:
        case ReplayCommand::Kind::Down:
        case ReplayCommand::Kind::Move:
        case ReplayCommand::Kind::Up:
        case ReplayCommand::Kind::Drag:
        case ReplayCommand::Kind::KeyBack:
            return true;
        case ReplayCommand::Kind::Wait:
        case ReplayCommand::Kind::Shot:
        case ReplayCommand::Kind::Quit:
            return false;
    }
    return false;
}

ReplayParseResult parseReplayScript(const std::string& text) {
    ReplayParseResult result;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    std::istringstream in(marked ? text.substr(kByteOrderMark.size()) : text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const auto hash = raw.find('#');
        const std::vector<std::string> all =
            splitWords(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (all.empty()) continue;

        ReplayCommand cmd;
        cmd.line = lineNo;
        auto fail = [&](const std::string& why) {
            result.commands.clear();
            result.error = "line " + std::to_string(lineNo) + ": " + printable(why);
            return result;
        };

        cmd.withPrevious = all[0] == "and";
        const size_t first = cmd.withPrevious ? 1 : 0;  // index of the verb
        if (first >= all.size()) return fail("expected: and INPUT");
        const std::string& verb = all[first];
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
            if (args != 1 || all[first + 1] != "back") return fail("expected: key back");
            cmd.kind = ReplayCommand::Kind::KeyBack;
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
        if (cmd.withPrevious && (!isInputCommand(cmd.kind) || result.commands.empty() ||
                                 !isInputCommand(result.commands.back().kind)))
            return fail("\"and\" joins an input to the input on the line before");
        result.commands.push_back(cmd);
    }
    return result;
}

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
            return prefix + "drag " + finger + point(c.x, c.y) + " " + point(c.x2, c.y2) + " " +
                   std::to_string(c.steps);
        case ReplayCommand::Kind::KeyBack:
            return prefix + "key back";
        case ReplayCommand::Kind::Shot:
            return prefix + "shot " + c.file;
        case ReplayCommand::Kind::Quit:
            return prefix + "quit";
    }
    return {};
}

}  // namespace glimmora
