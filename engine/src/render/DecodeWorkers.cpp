/*
 * Runs picture decodes on background threads or on the thread that needs the result. add queues a
 * job and wakes a worker; whoever sets the job's claimed flag first does the work, and take either
 * does it or waits on the future. A job dropped from the queue at shutdown can still be run by
 * take.
 */
#include "render/DecodeWorkers.h"

#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace engine::render {

DecodeJob::DecodeJob(std::function<DecodedPicture()> work)
    : work_(std::move(work)), result_(promise_.get_future()) {}

void DecodeJob::runIfUnclaimed() {
    if (claimed_.exchange(true)) return;
    DecodedPicture picture = work_ ? work_() : DecodedPicture{};
    // Frees what the work captured before the result is published.
    work_ = nullptr;
    promise_.set_value(std::move(picture));
}

DecodedPicture DecodeJob::take() {
    runIfUnclaimed();
    // get empties the future, so a second take returns an empty picture.
    if (!result_.valid()) return {};
    return result_.get();
}

bool DecodeJob::isDone() const {
    return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

DecodeWorkers::DecodeWorkers(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
}

DecodeWorkers::~DecodeWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<DecodeJob> DecodeWorkers::add(Work work) {
    auto job = std::make_shared<DecodeJob>(std::move(work));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void DecodeWorkers::serve() {
#if defined(__linux__)
    // Only on a core nothing else wants: a decode ahead may take longer, a frame may not. A screen
    // waiting for one of these pictures leaves its core to it.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run without the lock, so that other workers and add are not held up by a decode.
        job->runIfUnclaimed();
    }
}

}  // namespace engine::render
