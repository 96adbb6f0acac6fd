#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "RecordingHost.h"
#include "engine/Director.h"
#include "engine/Types.h"

class GameDelegate;

namespace glimmora::test {

struct HarnessOptions {
    int width = 768;  // window in pixels
    int height = 1024;
    uint32_t seed = 1;
    bool withGL = true;  // a headless GL view; false: a view without a context (nothing drawn)
};

// Boots the game as the start hook does, headless, in a fresh writable directory, and drives it.
class GameHarness : public GameDriver {
  public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs the launch sequence; false when it reports failure.
    bool launch();
    // Stops the game and drops every engine singleton, keeping the writable directory (a restart).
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

    struct LogLine {
        std::string tag;
        std::string message;
    };
    // Log lines since the harness was made, debug lines included.
    const std::vector<LogLine>& logLines() const { return *log_; }
    // Matches a line's message, or "tag: message" (as "host: moreApps").
    bool logContains(const std::string& message) const;
    size_t logCount(const std::string& message) const;

    // RGBA at a design point of the last drawn frame.
    engine::Rgba pixelAt(const engine::Vec2& designPoint);

  private:
    HarnessOptions options_;
    std::string writableDir_;
    RecordingHost host_;
    std::unique_ptr<GameDelegate> app_;
    std::shared_ptr<std::vector<LogLine>> log_;
    int logSink_ = 0;
};

}  // namespace glimmora::test
