#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace glimmora {

// Programs started for the user and left to run on their own (the picture viewer). Each one that has
// ended is collected without waiting, so none lingers as a zombie for the rest of the run.
class ChildProcesses {
  public:
    ChildProcesses() = default;
    ~ChildProcesses() { reap(); }
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts argv[0], looked up on PATH, with no shell in between; its process id, or -1 (errno set)
    // when it cannot be started.
    pid_t start(const std::vector<std::string>& argv);
    // Collects those that have ended, without waiting for the others; how many still run.
    size_t reap();

  private:
    std::vector<pid_t> running_;
};

}  // namespace glimmora
