#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/AssetSource.h"

namespace engine::render {

// A picture's pixels as decoded (premultiplied, top row first), with the source they came from. Whichever
// thread lets go of a job last frees it, so nothing with a reference count that is not thread-safe (a
// picture) may live in it.
struct DecodedPicture {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    bool ok = false;
    std::shared_ptr<const AssetSource> source;
};

// One picture to decode: the worker that starts it first, or the thread that asks for it before any
// worker has, runs it.
class DecodeJob {
  public:
    explicit DecodeJob(std::function<DecodedPicture()> work);
    // The picture, from whichever thread ran the work: this one if no worker has started it. Once.
    DecodedPicture take();
    bool isDone() const;

  private:
    friend class DecodeWorkers;
    // Runs the work unless another thread already claimed it.
    void runIfUnclaimed();

    std::function<DecodedPicture()> work_;
    std::atomic<bool> claimed_{false};
    std::promise<DecodedPicture> promise_;
    std::future<DecodedPicture> result_;
};

// A few low-priority threads that decode pictures ahead of the screens that will ask for them, first
// asked first done. Few, so that the frames being drawn meanwhile keep the cores; claimable, so that a
// screen asking for a picture not yet started decodes it itself instead of waiting behind the others.
class DecodeWorkers {
  public:
    using Work = std::function<DecodedPicture()>;

    explicit DecodeWorkers(unsigned threads);
    // Finishes the jobs under way; those not started are dropped.
    ~DecodeWorkers();
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    std::shared_ptr<DecodeJob> add(Work work);

  private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine::render
