// Where log lines go besides the sinks: stderr, or the output a platform sets (Android's log).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

// One call to an output or sink, copied so it can be checked after the logging call has returned.
struct Line {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// Whatever is written to stderr while it lives, read back by text().
class StderrCapture {
  public:
    // Flushes first so that earlier text goes to the real stderr, then keeps a duplicate of that
    // descriptor and points stderr at the file. The process id in the name keeps test processes
    // running side by side apart.
    StderrCapture()
        : path_(std::filesystem::temp_directory_path() / ("glimmora-stderr-" + std::to_string(getpid()))) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        std::FILE* file = std::fopen(path_.c_str(), "w");
        dup2(fileno(file), STDERR_FILENO);
        // Closes only the extra descriptor; stderr keeps the file open through its own.
        std::fclose(file);
    }
    ~StderrCapture() {
        restore();
        std::error_code ignored;
        // The overload with an error code does not throw, which matters in a destructor.
        std::filesystem::remove(path_, ignored);
    }
    // Can be called while the capture is running; it reads from the start of the file each time,
    // so it returns everything captured so far.
    std::string text() {
        std::fflush(stderr);
        std::ifstream in(path_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void restore() {
        // Makes a second call harmless, since the saved descriptor is closed and set to -1 the
        // first time.
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

  private:
    std::filesystem::path path_;
    int saved_ = -1;
};

class LogOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::setLogToStderr(true); }
    void TearDown() override {
        // The outputs set by the tests capture local variables by reference, so none may remain
        // once the test has returned. An empty function brings stderr back.
        engine::setLogOutput({});
        engine::setLogToStderr(true);
    }
};

TEST_F(LogOutputTest, AnOutputTakesStderrsPlaceWithEachLinesTagLevelAndMessage) {
    StderrCapture err;
    std::vector<Line> lines;
    engine::setLogOutput([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
        lines.push_back({level, tag, message});
    });
    std::vector<Line> sunk;
    const int sink =
        engine::addLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& m) {
            sunk.push_back({level, tag, m});
        });
    ENGINE_LOGD("alpha", "one %d", 1);
    ENGINE_LOGI("beta", "two");
    ENGINE_LOGW("gamma", "three");
    ENGINE_LOGE("delta", "four %s", "x");
    // The sink refers to the local vector, so it is removed before that goes out of scope.
    engine::removeLogSink(sink);

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(lines[0].tag, "alpha");
    EXPECT_EQ(lines[0].message, "one 1");
    EXPECT_EQ(lines[3].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[3].tag, "delta");
    EXPECT_EQ(lines[3].message, "four x");
    // Sinks (the --log file) get every line as before.
    EXPECT_EQ(sunk.size(), 4u);
    EXPECT_EQ(err.text(), "");

    // Back to stderr.
    engine::setLogOutput({});
    ENGINE_LOGW("epsilon", "five");
    // Still four: the fifth line went to stderr alone, written as level letter, tag and message.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(err.text(), "W/epsilon: five\n");
}

// Logs once with an output set and once without, both while quieted. The sink must count two
// lines, the output none, and stderr must stay empty.
TEST_F(LogOutputTest, AQuietedLogCallsNoOutputButStillFeedsTheSinks) {
    StderrCapture err;
    int outputLines = 0;
    engine::setLogOutput([&](engine::LogLevel, const std::string&, const std::string&) { ++outputLines; });
    int sinkLines = 0;
    const int sink =
        engine::addLogSink([&](engine::LogLevel, const std::string&, const std::string&) { ++sinkLines; });
    engine::setLogToStderr(false);
    ENGINE_LOGE("quiet", "not shown");
    engine::setLogOutput({});
    ENGINE_LOGE("quiet", "not shown either");
    engine::removeLogSink(sink);
    EXPECT_EQ(outputLines, 0);
    EXPECT_EQ(sinkLines, 2);
    EXPECT_EQ(err.text(), "");
}

// The numbers are written out because they are fixed by Android's log and must not follow a
// reordering of the engine's own levels.
TEST(AndroidLogPriority, MapsEachLevelToAndroidsNumber) {
    const struct {
        engine::LogLevel level;
        int priority;
    } cases[] = {
        {engine::LogLevel::Debug, 3},
        {engine::LogLevel::Info, 4},
        {engine::LogLevel::Warn, 5},
        {engine::LogLevel::Error, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::androidLogPriority(c.level), c.priority) << engine::logLevelName(c.level);
}

}  // namespace
