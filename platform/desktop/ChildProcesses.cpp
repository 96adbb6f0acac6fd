/*
 * Spawns programs without waiting for them and keeps their process ids in one list, which start
 * and reap both clear of those that have ended.
 */
#include "ChildProcesses.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern "C" char** environ;

namespace glimmora {

pid_t ChildProcesses::start(const std::vector<std::string>& argv) {
    reap();
    if (argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // posix_spawnp wants writable char pointers, so the words are copied; the copy must not change
    // once pointers are taken into it.
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
    // The error comes back as the return value, so it is moved into errno for callers.
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    running_.push_back(pid);
    return pid;
}

size_t ChildProcesses::reap() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      // Returns 0 while the child still runs, which keeps it in
                                      // the list.
                                      const pid_t done = waitpid(pid, &status, WNOHANG);
                                      // Gone either way when it was collected or is not ours to collect.
                                      return done == pid || (done < 0 && errno == ECHILD);
                                  }),
                   running_.end());
    return running_.size();
}

}  // namespace glimmora
