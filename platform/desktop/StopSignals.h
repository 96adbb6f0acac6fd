#pragma once

namespace glimmora {

// While it lives, TERM and INT only raise a flag that the frame loop reads, so a run can end between two
// frames with the store flushed. The previous handlers come back when it goes. One at a time.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal that asked to stop, or 0.
    static int received();
    // What a process that ends on that signal conventionally exits with.
    static int exitCodeFor(int signal) { return 128 + signal; }
};

}  // namespace glimmora
