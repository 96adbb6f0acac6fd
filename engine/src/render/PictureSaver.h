#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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
    // (The frame encode() or fail() is called in is the save's own, which a fixed lag counts from.)

    // Main thread, once at the end of every frame: logs the failures and runs the completions of the
    // finished saves, oldest first. With a fixed lag only of the saves that are due (their frame that
    // many frames back or more), first waiting for those of them still being encoded; the others stay,
    // finished or not.
    void runFinished();
    // Main thread, outside the frames: waits for every save being encoded and runs the completions of
    // all finished saves, due or not.
    void runAll();
    // Set: a save completes at the end of the frame `frames` frames after its own, neither sooner nor
    // later (runAll aside), so completions land at a frame that does not depend on the machine's speed
    // while the encoding overlaps the frames in between. Unset: at the end of the first frame that finds
    // it finished.
    void setFixedLag(std::optional<unsigned> frames) { fixedLag_ = frames; }
    std::optional<unsigned> fixedLag() const { return fixedLag_; }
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
        uint64_t frame = 0;  // the frame end that closes the frame its pixels came in
        bool success = false;
        std::string error;
        std::thread worker;
    };
    Save* find(uint64_t id);
    void finish(uint64_t id, bool success, std::string error);
    // Under the lock.
    bool isDue(const Save& save) const;
    // Takes the finished saves out, oldest first; with dueOnly, only those that are due.
    std::vector<Save> takeFinished(bool dueOnly);
    static void complete(std::vector<Save>& done);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<Save> saves_;
    uint64_t nextId_ = 1;
    uint64_t framesEnded_ = 0;
    std::optional<unsigned> fixedLag_;  // main thread only
};

}  // namespace engine::render
