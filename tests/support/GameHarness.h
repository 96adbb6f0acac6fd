#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Boot.h"
#include "EngineTest.h"
#include "GameDriver.h"
#include "RecordingHost.h"
#include "engine/app/Director.h"
#include "engine/base/Types.h"

class GameDelegate;

namespace glimmora::test {

struct HarnessOptions {
    int width = 768;  // window in pixels
    int height = 1024;
    uint32_t seed = 1;
    bool withGL = true;  // a headless GL view; false: a view without a context (nothing drawn)
};

// Boots the game as the player does, headless, in a fresh writable directory, and drives it.
// An error line in the log fails the test when the harness goes, unless it was declared with expectError.
class GameHarness : public GameDriver {
  public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Assets from another directory than the build's, from the next launch on.
    void setAssetDir(const std::string& dir) { assetDir_ = dir; }
    // Runs the launch sequence; false when it reports failure.
    bool launch();
    // Stops the game and drops every engine singleton, keeping the writable directory (a restart):
    // what the game did not flush is lost, as when the process ends.
    void shutdown();

    const std::string& writableDir() const { return writableDir_; }
    RecordingHost& host() { return host_; }
    GameDelegate* app() const { return app_.get(); }

    engine::Scene* runningScene() const { return engine::Director::getInstance()->getRunningScene(); }
    // The first child of the running scene of type T, or null.
    template <typename T>
    T* runningLayer() const {
        engine::Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
        }
        return nullptr;
    }

    using LogLine = enginetest::LogLine;
    // Log lines since the harness was made, debug lines included, each with its level: the latest
    // LogCapture::kKeptLines of them. Reading them, or counting or looking for a line, fails the test
    // once older lines have fallen out: a test that reads the whole log must be shorter.
    const std::deque<LogLine>& logLines() const;
    // Matches a line's message, or "tag: message" (as "host: moreApps").
    bool logContains(const std::string& message) const;
    size_t logCount(const std::string& message) const;

    // Error lines holding `text` (in "tag: message") are part of what the test checks: they do not fail
    // it, but at least one must come.
    void expectError(const std::string& text);
    // Error lines no expectError covers, as "tag: message".
    std::vector<std::string> unexpectedErrors() const;
    // Error lines with this text may come or not (runs whose course is random).
    void allowError(const std::string& text);

    // RGBA at a design point of the last drawn frame.
    engine::Rgba pixelAt(const engine::Vec2& designPoint);
    // The last drawn frame.
    enginetest::Frame frame();

  private:
    HarnessOptions options_;
    std::string writableDir_;
    std::string assetDir_ = GLIMMORA_ASSET_DIR;
    RecordingHost host_;
    enginetest::LogCapture log_;
    std::vector<std::string> expectedErrors_;
    std::vector<std::string> allowedErrors_;
    std::unique_ptr<GameDelegate> app_;
    Boot boot_;
};

}  // namespace glimmora::test
