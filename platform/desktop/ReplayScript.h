#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glimmora {

// One line of a replay script. Coordinates are design units, origin bottom left.
struct ReplayCommand {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        KeyBack,
        KeyUndo,
        KeyRedo,
        Background,
        Foreground,
        LoseContext,
        Shot,
        Quit
    };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0.0;  // wait
    float x = 0, y = 0;    // tap, down, move, up; drag start
    float x2 = 0, y2 = 0;  // drag end
    int steps = 10;        // drag moves
    int finger = 1;        // tap, down, move, up, drag: finger 1 is touch id 0, the mouse's
    std::string file;      // shot
    // Written "and <input>": this input arrives in the same frame as the one before it, whose own
    // frame then passes only after this one is queued.
    bool withPrevious = false;
};

// Equal in everything but the line number.
bool sameCommand(const ReplayCommand& a, const ReplayCommand& b);

// True for the commands that queue input (tap, down, move, up, drag, the keys, background, foreground).
bool isInputCommand(ReplayCommand::Kind kind);

// Longest wait one line may ask for: a day of game time.
inline constexpr double kMaxReplayWaitSeconds = 86400.0;
// Most moves one drag may have.
inline constexpr int kMaxReplayDragSteps = 10000;
// Fingers are numbered from 1 to this.
inline constexpr int kMaxReplayFingers = 10;

// The largest script file read, and the most commands a script may hold. Together they bound the memory
// a script takes (about 100 MB at most); a recorded hour of dragging is some 5 MB and 216000 commands.
inline constexpr size_t kMaxReplayScriptBytes = size_t{16} << 20;
inline constexpr size_t kMaxReplayCommands = 1000000;

struct ReplayParseResult {
    std::vector<ReplayCommand> commands;
    // Set when a line is malformed: "line N: <why>", bytes outside printable ASCII escaped.
    std::optional<std::string> error;
};

// Parses the whole script before anything is played, so a bad line stops the run up front.
// A leading UTF-8 byte-order mark is skipped.
ReplayParseResult parseReplayScript(std::string_view text);

// Reads and parses the script file at `path`. Only a regular file of at most kMaxReplayScriptBytes is
// read: a directory, a device or a named pipe is refused before it is opened, so nothing blocks or
// reads without end. On failure `error` is one line naming the file, e.g. "run.replay: line 3: ...".
ReplayParseResult readReplayScriptFile(const std::string& path);

// Writes a command back as one script line that parses to the same command (the recorder's output).
std::string formatReplayCommand(const ReplayCommand& command);

}  // namespace glimmora
