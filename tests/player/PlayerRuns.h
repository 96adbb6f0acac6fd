// Runs of the built player as processes of their own, several at a time, each in a folder of its own.
#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PlayerChild.h"

namespace glimmora::test {

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One headless player on a script, writing into `dir`: writable/, run.log, output.txt and its shots.
class PlayerRun {
  public:
    PlayerRun() = default;
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    // `size` is the view's in pixels ("WxH"); the game's design units, and so the script, stay the same.
    // `extra`: more options, after the others.
    bool start(const std::filesystem::path& dir, const std::filesystem::path& script,
               const std::string& size = "768x1024", const std::vector<std::string>& extra = {}) {
        dir_ = dir;
        std::filesystem::create_directories(dir);
        std::vector<std::string> args{
            "--headless",        "--size", size,           "--script", script.string(), "--writable",
            writable().string(), "--log",  log().string(), "--shots",  dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return child_.start(GLIMMORA_PLAYER, args, (dir / "output.txt").string()) == 0;
    }

    // The wait status once it has ended; nothing (and it is killed) when it runs past the deadline.
    std::optional<int> finish(std::chrono::steady_clock::time_point deadline) {
        return child_.finish(deadline);
    }

    // True once the log holds `text`; false when the player ended or the deadline passed first.
    bool waitForLog(const std::string& text, std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (readText(log()).find(text) != std::string::npos) return true;
            if (!child_.isRunning()) return readText(log()).find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool isRunning() { return child_.isRunning(); }
    void kill(int signal) { child_.kill(signal); }

    std::filesystem::path writable() const { return dir_ / "writable"; }
    std::filesystem::path log() const { return dir_ / "run.log"; }
    std::string output() const { return readText(dir_ / "output.txt"); }

  private:
    std::filesystem::path dir_;
    enginetest::PlayerChild child_;
};

// Calls run(i) for i in [0, count), `sideBySide` at a time, each on a thread of its own.
inline void forEachRun(size_t count, size_t sideBySide, const std::function<void(size_t)>& run) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (size_t w = 0; w < sideBySide; ++w) {
        workers.emplace_back([&] {
            for (size_t i; (i = next.fetch_add(1)) < count;) run(i);
        });
    }
    for (std::thread& t : workers) t.join();
}

// From the launch to the hands view with the settings unfolded (design units, 768x1024).
inline constexpr const char* kToTheSettings =
    "wait 3.5\n"
    "tap 587 485\n"
    "wait 0.5\n"
    "tap 64 867\n"
    "wait 0.6\n";
inline constexpr const char* kShareTap = "tap 64 647\n";

}  // namespace glimmora::test
