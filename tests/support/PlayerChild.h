// The built player as a child process: started with its arguments and environment, its output in a
// file, TERM and INT at their defaults whatever this process inherited; waited for, or killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace enginetest {

class PlayerChild {
  public:
    PlayerChild() = default;
    PlayerChild(const PlayerChild&) = delete;
    PlayerChild& operator=(const PlayerChild&) = delete;
    ~PlayerChild() { kill(SIGKILL); }

    // `player` run with `args` (after its own path), these environment variables changed ("" unsets
    // one), stdout and stderr into `output` (appended to, or made anew); 0 or posix_spawn's error.
    int start(const std::string& player, const std::vector<std::string>& args, const std::string& output,
              bool append = false, const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> argv{player};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) envp.push_back(entry);
        }
        for (const auto& [name, value] : env) {
            if (!value.empty()) envp.push_back(name + "=" + value);
        }
        std::vector<char*> argvPtrs, envPtrs;
        for (auto& a : argv) argvPtrs.push_back(a.data());
        for (auto& e : envp) envPtrs.push_back(e.data());
        argvPtrs.push_back(nullptr);
        envPtrs.push_back(nullptr);

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        const int rc = posix_spawn(&pid_, player.c_str(), &files, &attr, argvPtrs.data(), envPtrs.data());
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) pid_ = -1;
        return rc;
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

    bool isRunning() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

    // Sends the signal; SIGKILL also waits for the end.
    bool kill(int signal) {
        if (pid_ <= 0) return false;
        const bool sent = ::kill(pid_, signal) == 0;
        if (signal == SIGKILL) {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return sent;
    }

  private:
    pid_t pid_ = -1;
};

}  // namespace enginetest
