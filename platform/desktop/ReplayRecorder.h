#pragma once

#include <cstdio>
#include <string>

namespace engine {
class View;
}

namespace glimmora {

// Writes what the player does in the window as a replay script: waits between inputs, then the
// inputs themselves in design units.
class ReplayRecorder {
  public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder();

    bool open(const std::string& path);
    // Reads the view's queued input (and leaves it queued for the frame).
    void capture(engine::View& view);
    void frameDone() { ++framesSinceInput_; }

  private:
    void writeWait();
    std::FILE* file_ = nullptr;
    long framesSinceInput_ = 0;
};

}  // namespace glimmora
