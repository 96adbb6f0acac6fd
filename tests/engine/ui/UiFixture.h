#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/InputDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/View.h"

namespace ui_test {

using engine::TouchPhase;
using engine::Vec2;

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string message;
};

// Every log line written while it lives.
class LogCapture {
  public:
    LogCapture() {
        handle_ = engine::addLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& message) {
                lines.push_back({level, tag, message});
            });
    }
    ~LogCapture() { engine::removeLogSink(handle_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> at(engine::LogLevel level) const {
        std::vector<LogLine> out;
        for (const LogLine& line : lines) {
            if (line.level == level) out.push_back(line);
        }
        return out;
    }

    std::vector<LogLine> lines;

  private:
    int handle_ = 0;
};

// An asset directory of its own: the machine's DejaVu Sans as the game's "font64.ttf", and a file that
// only pretends to be a font.
class FontAssets {
  public:
    FontAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmora-ui-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? pattern : "";
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ + "/font64.ttf");
        std::ofstream(dir_ + "/broken.ttf") << "this is not a font\n";
        engine::Files::getInstance()->setAssetDirectory(dir_);
    }
    ~FontAssets() {
        engine::Files::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    FontAssets(const FontAssets&) = delete;
    FontAssets& operator=(const FontAssets&) = delete;

  private:
    std::string dir_;
};

// A running scene on a context-less view whose pixels are half the design units, so every touch goes
// through the exact-fit conversion. Touches are given in design units and each is one frame.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_ = engine::View::createWithoutContext("ui", 384, 512);
        view_->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    void TearDown() override {
        scene_.reset();
        view_.reset();
        engine::Director::destroyInstance();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    void touch(TouchPhase phase, Vec2 at, int id = 1) {
        view_->queueTouch(phase, id, director()->designToView(at));
        director()->step(1.0f / 60.0f);
    }
    void down(Vec2 at, int id = 1) { touch(TouchPhase::Began, at, id); }
    void move(Vec2 at, int id = 1) { touch(TouchPhase::Moved, at, id); }
    void up(Vec2 at, int id = 1) { touch(TouchPhase::Ended, at, id); }
    void tap(Vec2 at) {
        down(at);
        up(at);
    }

    engine::RefPtr<engine::View> view_;
    engine::RefPtr<engine::Scene> scene_;
};

}  // namespace ui_test
