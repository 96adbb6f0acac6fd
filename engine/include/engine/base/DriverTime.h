#pragma once

#include <chrono>

namespace engine {

// Time spent waiting on the graphics driver's own set-up: its display, a context, compiling shaders.
// Start-up reports it apart from the engine's and the game's work. A scope of this type adds its
// lifetime to the total; scopes are kept to the driver calls themselves and never nest.
class DriverTime {
  public:
    DriverTime();
    ~DriverTime();
    DriverTime(const DriverTime&) = delete;
    DriverTime& operator=(const DriverTime&) = delete;

    // Milliseconds counted so far, on every thread together.
    static double totalMs();

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
