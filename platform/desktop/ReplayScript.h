#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glimmora {

// One line of a replay script. Coordinates are design units, origin bottom left.
struct ReplayCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, KeyBack, Shot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0.0;  // wait
    float x = 0, y = 0;    // tap, down, move, up; drag start
    float x2 = 0, y2 = 0;  // drag end
    int steps = 10;        // drag moves
    std::string file;      // shot
};

struct ReplayParseResult {
    std::vector<ReplayCommand> commands;
    // Set when a line is malformed: "line N: <why>".
    std::optional<std::string> error;
};

// Parses the whole script before anything is played, so a bad line stops the run up front.
ReplayParseResult parseReplayScript(const std::string& text);

// Writes commands back as script text (the recorder's output).
std::string formatReplayCommand(const ReplayCommand& command);

}  // namespace glimmora
