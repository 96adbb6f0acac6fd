#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameHarness.h"
#include "JavaVm.h"
#include "JniHost.h"
#include "engine/base/Log.h"

class NodeMask;

namespace glimmora::test {

inline constexpr char kCounting[] = "app/glimmora/test/CountingServices";
inline constexpr char kBareHost[] = "app/glimmora/test/BareHost";
inline constexpr char kBannerCaller[] = "app/glimmora/test/BannerCaller";

// Every log line with its level and the thread that wrote it.
class LogRecorder {
  public:
    struct Line {
        engine::LogLevel level;
        std::string tag;
        std::string message;
        std::thread::id thread;
    };
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Read only while no other thread logs.
    const std::vector<Line>& lines() const { return *lines_; }
    void clear() { lines_->clear(); }
    size_t count(const std::string& tag, const std::string& message) const;

  private:
    std::shared_ptr<std::vector<Line>> lines_;
    int sink_ = 0;
};

// Whatever the game keeps: the game-wide variables, the settings store on disk, the scene and the sound.
struct GameSnapshot {
    std::array<int, 5> numbers{};
    std::array<bool, 6> flags{};
    NodeMask* mask = nullptr;
    engine::Scene* scene = nullptr;
    size_t sceneChildren = 0;
    size_t soundRequests = 0;
    std::string storeFiles;
    bool operator==(const GameSnapshot&) const = default;
};
GameSnapshot takeSnapshot();

// The game on its title screen, answering through the real host activity class in the JVM, whose
// requests are counted by the Java test services.
class Bridge : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A Java request count of the test services ("moreApps", "shareImage", ...).
    static int calls(const char* field) { return staticInt(kCounting, field); }

    std::unique_ptr<GameHarness> harness;
    // The library's own host: the activity class JNI_OnLoad holds, in the VM that loaded it.
    android::JniHost host;
    LogRecorder log;
};

}  // namespace glimmora::test
