#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

const char* logLevelName(LogLevel level);

// printf-style line under a tag; goes to the output (stderr unless another is set, and unless quieted)
// and to every sink.
void logMessage(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

using LogSink = std::function<void(LogLevel level, const std::string& tag, const std::string& message)>;
// Returns a handle for removeLogSink. Sinks run on the thread that logs, one line at a time whatever the
// thread, so a sink needs no lock of its own.
int addLogSink(LogSink sink);
void removeLogSink(int handle);
// Where each line goes besides the sinks: stderr ("E/tag: message") until another output is set; an
// empty function sets stderr back. The Android build sets one that writes to Android's log.
void setLogOutput(LogSink output);
// Whether lines go to the output at all (tests and benchmarks quiet it); on by default.
void setLogToStderr(bool enabled);
// Android's log priority for a level (android/log.h: debug 3, info 4, warn 5, error 6).
int androidLogPriority(LogLevel level);
// Seconds shown by sinks that want a game clock (the director installs it).
void setLogClock(std::function<double()> clock);
double logClockNow();

// Text from a file, made safe for a log line or a terminal: every byte outside printable ASCII, and the
// backslash itself, as \xNN.
std::string printable(std::string_view text);

// The engine's assertion report: logs message and source location, then carries on.
void assertReport(const char* message, const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_LOGD(tag, ...) ::engine::logMessage(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGI(tag, ...) ::engine::logMessage(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::logMessage(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::logMessage(::engine::LogLevel::Error, tag, __VA_ARGS__)
#define ENGINE_ASSERT(cond, msg)                                                  \
    do {                                                                          \
        if (!(cond)) ::engine::assertReport((msg), __FILE__, __func__, __LINE__); \
    } while (0)
