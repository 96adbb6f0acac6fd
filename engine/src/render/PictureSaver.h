#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Render-texture pictures on their way to a PNG file: read back on the main thread, encoded and
// written on a worker thread, their completion run on the main thread again.
namespace engine::render {

class PictureSaver {
  public:
    using Completion = std::function<void(bool success)>;

    static PictureSaver& instance();

    // A save whose pixels come later through encode() or fail(). Returns its id.
    uint64_t add(std::string path, bool withAlpha, Completion completion);
    // rgba: GL's rows (bottom row first), premultiplied. Starts the worker.
    void encode(uint64_t id, std::vector<uint8_t> rgba, int width, int height);
    void fail(uint64_t id, std::string reason);

    // Main thread: logs the failures and runs the completions of every finished save, oldest first.
    // While saves finish in their frame, first waits for those being encoded.
    void runFinished();
    // On: every frame's end waits for the saves it read, so completions land at a frame that does not
    // depend on the machine's speed.
    void setFinishInFrame(bool on) { finishInFrame_ = on; }
    bool finishesInFrame() const { return finishInFrame_; }
    // Blocks until no save is being encoded.
    void waitForEncoding();
    // Drops every save without running its completion (the renderer is going away).
    void dropAll();
    size_t pendingCount() const;

  private:
    enum class State { WaitingForPixels, Encoding, Finished };
    struct Save {
        uint64_t id = 0;
        std::string path;
        bool withAlpha = true;
        Completion completion;
        State state = State::WaitingForPixels;
        bool success = false;
        std::string error;
        std::thread worker;
    };
    Save* find(uint64_t id);
    void finish(uint64_t id, bool success, std::string error);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<Save> saves_;
    uint64_t nextId_ = 1;
    bool finishInFrame_ = false;  // main thread only
};

}  // namespace engine::render
