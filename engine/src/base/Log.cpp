/*
 * Formats log messages and passes each one, on the calling thread, to the output and then to the
 * registered sinks. All settings live in one LogState with two locks: mutex guards the fields for
 * short reads and writes, while delivery is held for a whole line. Code that needs both takes
 * delivery first; the opposite order could deadlock against logMessage.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Held while one line goes out, so lines from different threads reach a sink one at a time and a
    // sink is never called once removeLogSink has returned. Recursive: a sink may log or remove itself.
    std::recursive_mutex delivery;
    std::map<int, LogSink> sinks;
    LogSink output;  // empty: stderr
    int nextHandle = 1;
    bool toStderr = true;
    std::function<double()> clock;
};

LogState& state() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState s;
    return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A vsnprintf call uses up its argument list, so the measuring pass gets a copy and the
    // writing pass the original. A negative length, meaning a formatting error, gives an empty
    // message.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);

    const std::string tagText = tag ? tag : "";
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> delivering(s.delivery);
    // Copies taken under the mutex: a sink removed by an earlier sink during this line still
    // receives it, and one added meanwhile starts with the next line.
    std::vector<LogSink> sinks;
    LogSink output;
    bool toOutput;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        toOutput = s.toStderr;
        output = s.output;
        sinks.reserve(s.sinks.size());
        for (auto& [handle, sink] : s.sinks) sinks.push_back(sink);
    }
    // Turning stderr off silences a custom output too; the sinks still get the line.
    if (toOutput && output) {
        output(level, tagText, message);
    } else if (toOutput) {
        std::fprintf(stderr, "%s/%s: %s\n", logLevelName(level), tagText.c_str(), message.c_str());
    }
    // Sinks run outside the state lock so that one may log or remove itself.
    for (auto& sink : sinks) sink(level, tagText, message);
}

int addLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Handles count up and are not reused, so an old handle cannot remove a later sink.
    const int handle = s.nextHandle++;
    s.sinks.emplace(handle, std::move(sink));
    return handle;
}

void removeLogSink(int handle) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> delivering(s.delivery);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(handle);
}

void setLogOutput(LogSink output) {
    LogState& s = state();
    // Not while a line is going out: the old output is never called once this returns.
    std::lock_guard<std::recursive_mutex> delivering(s.delivery);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.output = std::move(output);
}

// The values are Android's own log priorities, from debug at 3 to error at 6; a level outside the
// enum counts as info.
int androidLogPriority(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 3;
        case LogLevel::Info:
            return 4;
        case LogLevel::Warn:
            return 5;
        case LogLevel::Error:
            return 6;
    }
    return 4;
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = enabled;
}

void setLogClock(std::function<double()> clock) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = std::move(clock);
}

double logClockNow() {
    std::function<double()> clock;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        clock = s.clock;
    }
    // Called on a copy after the lock is released, so the clock may itself log; without a clock
    // the time is 0.
    return clock ? clock() : 0.0;
}

std::string printable(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, so an escape in the result cannot be mistaken for
        // original text: a newline becomes \x0a and a backslash \x5c. The unsigned byte keeps the
        // table index between 0 and 15 for bytes above 0x7f.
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

void assertReport(const char* message, const char* file, const char* function, int line) {
    logMessage(LogLevel::Error, "assert", "Assert failed: %s (%s, %s, line %d)", message ? message : "",
               file ? file : "?", function ? function : "?", line);
}

}  // namespace engine
