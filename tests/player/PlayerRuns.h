// Runs of the built player as processes of their own, several at a time, each in a folder of its own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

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
    ~PlayerRun() { kill(SIGKILL); }

    // `size` is the view's in pixels ("WxH"); the game's design units, and so the script, stay the same.
    // `extra`: more options, after the others.
    bool start(const std::filesystem::path& dir, const std::filesystem::path& script,
               const std::string& size = "768x1024", const std::vector<std::string>& extra = {}) {
        dir_ = dir;
        std::filesystem::create_directories(dir);
        std::vector<std::string> argv{GLIMMORA_PLAYER, "--headless",    "--size",     size,
                                      "--script",      script.string(), "--writable", writable().string(),
                                      "--log",         log().string(),  "--shots",    dir.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string output = (dir / "output.txt").string();
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        const int rc = posix_spawn(&pid_, GLIMMORA_PLAYER, &files, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }

    // The wait status once it has ended; nothing (and it is killed) when it runs past the deadline.
    std::optional<int> finish(std::chrono::steady_clock::time_point deadline) {
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(SIGKILL);
        return std::nullopt;
    }

    // True once the log holds `text`; false when the player ended or the deadline passed first.
    bool waitForLog(const std::string& text, std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (readText(log()).find(text) != std::string::npos) return true;
            if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return readText(log()).find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool isRunning() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        if (signal == SIGKILL) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    std::filesystem::path writable() const { return dir_ / "writable"; }
    std::filesystem::path log() const { return dir_ / "run.log"; }
    std::string output() const { return readText(dir_ / "output.txt"); }

  private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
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
