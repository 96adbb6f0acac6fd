#pragma once

// What every engine test shares: a clean engine, the log as it is written, frame stepping and one way
// of reading pixels back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "engine/view/View.h"

namespace engine {
class View;
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace enginetest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The value a settings file holds for a key, as text ("1" for true); "-" for none.
std::string storedInFile(const std::string& file, const std::string& key);

// Drops every engine singleton the way the player's shutdown does, so nothing leaks between tests.
void resetEngine();

// Advances the director by whole frames.
void stepFrames(int count, float dt = kFrame);

struct LogLine {
    engine::LogLevel level = engine::LogLevel::Debug;
    std::string tag;
    std::string message;
    std::string text() const { return tag + ": " + message; }  // "host: moreApps"
};

// The log lines written while it lives, with their levels, in bounded memory so that a run of any
// length holds as much at its end as after its start: the latest kKeptLines lines of every level, and
// every error line until kKeptErrors are kept, after which an error line is kept only when its text is
// new (a repeat is counted). What fell out is counted, so a reader can tell a full log from a cut one.
class LogCapture {
  public:
    static constexpr size_t kKeptLines = 512;
    static constexpr size_t kKeptErrors = 256;

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Error lines from the kept errors, the other levels from the latest lines.
    std::vector<LogLine> at(engine::LogLevel level) const;
    // Error lines as "tag: message", oldest first.
    std::vector<std::string> errors() const;
    // Error lines whose message holds both texts.
    size_t errorsMentioning(const std::string& text, const std::string& also = "") const;
    void clear();

    // The latest lines of every level, oldest first.
    const std::deque<LogLine>& lines() const { return lines_; }
    // Lines that no longer are in lines(), and error lines not kept as repeats of kept ones.
    size_t droppedLines() const;
    size_t droppedErrors() const;

  private:
    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::vector<LogLine> errors_;
    size_t droppedLines_ = 0;
    size_t droppedErrors_ = 0;
    int handle_ = 0;
};

// One drawn frame read back from a view, looked up in design units (origin bottom left).
struct Frame : engine::Image {
    static Frame read(engine::View& view);

    float designHeight = 0;
    float scaleX = 1;  // pixels per design unit
    float scaleY = 1;

    // The pixel that covers the design point: a pixel spans [k, k + 1) design pixels from the bottom
    // left in both directions. A point outside the frame fails the test and reads as transparent black.
    engine::Rgba at(engine::Vec2 design) const;
    // By pixel, top row first; the same rule outside the frame.
    engine::Rgba pixel(int x, int y) const;
};

// An asset directory of its own: the machine's DejaVu Sans as the game's "font64.ttf", and a file that
// only pretends to be a font ("broken.ttf").
class FontAssets {
  public:
    FontAssets();
    ~FontAssets();
    FontAssets(const FontAssets&) = delete;
    FontAssets& operator=(const FontAssets&) = delete;

  private:
    std::string dir_;
};

// The engine reset when the test is made (so members and SetUp start from a clean engine), at TearDown and
// when it goes; the log captured (and off stderr unless GLIMMORA_TEST_LOG is set). A fixture that removes
// files the engine may still hold calls EngineTest::TearDown first.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override;
    void TearDown() override;

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void stepFrames(int count, float dt = kFrame) { enginetest::stepFrames(count, dt); }

    LogCapture log;
};

// An EngineTest with a fresh temporary folder of its own (root_), removed with everything in it afterwards.
class ScratchDirTest : public EngineTest {
  protected:
    void SetUp() override;

    // Writes a file, making its folders.
    static void writeFile(const std::filesystem::path& path, const std::string& bytes);
    static std::string readFile(const std::filesystem::path& path);

    ScratchFolder scratch_;
    const std::filesystem::path root_ = scratch_.path();
};

// Each channel within the tolerance.
inline ::testing::AssertionResult near(const engine::Rgba& actual, const engine::Rgba& expected,
                                       int tolerance) {
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                      actual.a - expected.a};
    for (int v : d) {
        if (std::abs(v) > tolerance) {
            return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within "
                                                 << tolerance << " of " << ::testing::PrintToString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// A running scene on a context-less view whose pixels are half the design units, so every touch goes
// through the exact-fit conversion.
class ContextlessSceneTest : public EngineTest {
  protected:
    void SetUp() override {
        view_ = engine::View::withoutContext("test", 384, 512);
        view_->setDesignSize(768, 1024);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runFirstScene(scene_);
    }
    void TearDown() override {
        scene_.reset();
        view_.reset();
        EngineTest::TearDown();
    }

    engine::RefPtr<engine::View> view_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace enginetest
