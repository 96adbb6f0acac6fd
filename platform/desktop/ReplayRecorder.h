#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "engine/platform/PendingFile.h"

namespace engine {
class Director;
struct InputEvent;
}  // namespace engine

namespace glimmora {

// Writes the input of a run as a replay script that plays back frame for frame: each input lands in
// the frame it was made in (the app going to the background and back included), inputs of one frame
// are joined with "and", and a wait covers the frames between. A GL context lost between two frames is
// written there as lose-context. The script is written beside the file it replaces as it goes and put in
// its place by finish(), so a run that dies midway leaves the old file whole.
class ReplayRecorder {
  public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    // Writes the frames after the last input.
    ~ReplayRecorder();

    bool open(const std::string& path);
    // From the next frame on, sees the input the director drains each frame.
    void attach(engine::Director& director);
    // One frame's input in view pixels, as the director drains it.
    void frame(const std::deque<engine::InputEvent>& events);
    // Writes the wait for the frames since the last input and closes the file.
    void finish();

  private:
    void writeWait(long long frames);
    // Context losses since the last frame, written at the end of the frames so far.
    void writeContextLosses();
    engine::PendingFile pending_;
    std::string path_;
    std::FILE* file_ = nullptr;  // pending_'s stream until finish()
    engine::Director* director_ = nullptr;
    double interval_ = 1.0 / 60.0;
    long long frame_ = 0;           // frames seen so far
    long long lastInputFrame_ = 0;  // the frame of the last input written, 0 before the first
    unsigned contextLosses_ = 0;    // as the director counted them when last looked at
};

}  // namespace glimmora
