#include "ReplayScript.h"

#include <cmath>
#include <cstdio>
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

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool parseCount(const std::string& word, int& out) {
    double value = 0;
    if (!parseNumber(word, value) || value < 1 || value > 100000 || value != std::floor(value)) return false;
    out = static_cast<int>(value);
    return true;
}

std::string lineError(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
}

// Fills numbers[] from words[1..]; false on a non-number.
bool parseNumbers(const std::vector<std::string>& words, size_t count, double* numbers) {
    for (size_t i = 0; i < count; ++i) {
        if (!parseNumber(words[i + 1], numbers[i])) return false;
    }
    return true;
}

}  // namespace

ReplayParseResult parseReplayScript(const std::string& text) {
    ReplayParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const auto hash = raw.find('#');
        const std::vector<std::string> words =
            splitWords(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (words.empty()) continue;

        ReplayCommand cmd;
        cmd.line = lineNo;
        const std::string& verb = words[0];
        const size_t args = words.size() - 1;
        double n[4] = {0, 0, 0, 0};
        auto fail = [&](const std::string& why) {
            result.commands.clear();
            result.error = lineError(lineNo, why);
            return result;
        };

        if (verb == "wait") {
            if (args != 1 || !parseNumbers(words, 1, n) || n[0] < 0) return fail("expected: wait SECONDS");
            cmd.kind = ReplayCommand::Kind::Wait;
            cmd.seconds = n[0];
        } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
            if (args != 2 || !parseNumbers(words, 2, n)) return fail("expected: " + verb + " X Y");
            cmd.kind = verb == "tap"    ? ReplayCommand::Kind::Tap
                       : verb == "down" ? ReplayCommand::Kind::Down
                       : verb == "move" ? ReplayCommand::Kind::Move
                                        : ReplayCommand::Kind::Up;
            cmd.x = static_cast<float>(n[0]);
            cmd.y = static_cast<float>(n[1]);
        } else if (verb == "drag") {
            if ((args != 4 && args != 5) || !parseNumbers(words, 4, n) ||
                (args == 5 && !parseCount(words[5], cmd.steps)))
                return fail("expected: drag X1 Y1 X2 Y2 [N]");
            cmd.kind = ReplayCommand::Kind::Drag;
            cmd.x = static_cast<float>(n[0]);
            cmd.y = static_cast<float>(n[1]);
            cmd.x2 = static_cast<float>(n[2]);
            cmd.y2 = static_cast<float>(n[3]);
        } else if (verb == "key") {
            if (args != 1 || words[1] != "back") return fail("expected: key back");
            cmd.kind = ReplayCommand::Kind::KeyBack;
        } else if (verb == "shot") {
            if (args != 1) return fail("expected: shot FILE");
            cmd.kind = ReplayCommand::Kind::Shot;
            cmd.file = words[1];
        } else if (verb == "quit") {
            if (args != 0) return fail("expected: quit");
            cmd.kind = ReplayCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        result.commands.push_back(cmd);
    }
    return result;
}

std::string formatReplayCommand(const ReplayCommand& c) {
    char buffer[160];
    switch (c.kind) {
        case ReplayCommand::Kind::Wait:
            std::snprintf(buffer, sizeof buffer, "wait %.4f", c.seconds);
            break;
        case ReplayCommand::Kind::Tap:
            std::snprintf(buffer, sizeof buffer, "tap %.2f %.2f", c.x, c.y);
            break;
        case ReplayCommand::Kind::Down:
            std::snprintf(buffer, sizeof buffer, "down %.2f %.2f", c.x, c.y);
            break;
        case ReplayCommand::Kind::Move:
            std::snprintf(buffer, sizeof buffer, "move %.2f %.2f", c.x, c.y);
            break;
        case ReplayCommand::Kind::Up:
            std::snprintf(buffer, sizeof buffer, "up %.2f %.2f", c.x, c.y);
            break;
        case ReplayCommand::Kind::Drag:
            std::snprintf(buffer, sizeof buffer, "drag %.2f %.2f %.2f %.2f %d", c.x, c.y, c.x2, c.y2,
                          c.steps);
            break;
        case ReplayCommand::Kind::KeyBack:
            return "key back";
        case ReplayCommand::Kind::Shot:
            return "shot " + c.file;
        case ReplayCommand::Kind::Quit:
            return "quit";
    }
    return buffer;
}

}  // namespace glimmora
