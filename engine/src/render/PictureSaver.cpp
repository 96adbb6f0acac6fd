/*
 * Saves pictures to PNG files on worker threads and reports the results on the thread that calls
 * runFinished() or runAll(). A save is registered by add(), then gets its pixels through encode(),
 * which starts its worker, or is ended by fail(); the worker reports back through finish().
 * Finished saves are taken off the list under the lock and completed outside it. `mutex_` guards
 * the list and the frame count, and `finished_` wakes those waiting for workers.
 */
#include "render/PictureSaver.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "render/Png.h"

namespace engine::render {

PictureSaver& PictureSaver::instance() {
    static PictureSaver saver;
    return saver;
}

uint64_t PictureSaver::add(std::string path, bool withAlpha, Completion completion) {
    std::lock_guard<std::mutex> lock(mutex_);
    Save save;
    save.id = nextId_++;
    save.path = std::move(path);
    save.withAlpha = withAlpha;
    save.completion = std::move(completion);
    saves_.push_back(std::move(save));
    return saves_.back().id;
}

// Call with the lock held, and drop the pointer with it: adding or taking saves moves the elements
// of saves_.
PictureSaver::Save* PictureSaver::find(uint64_t id) {
    for (Save& save : saves_) {
        if (save.id == id) return &save;
    }
    return nullptr;
}

void PictureSaver::encode(uint64_t id, std::vector<uint8_t> rgba, int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    Save* save = find(id);
    if (!save || save->state != State::WaitingForPixels) return;
    save->state = State::Encoding;
    save->frame = framesEnded_ + 1;
    // The worker gets the id and copies of the settings, as the Save itself may move meanwhile.
    // Its finish() needs the lock held here, so the save cannot become Finished before `worker` is
    // stored.
    save->worker = std::thread([this, id, path = save->path, withAlpha = save->withAlpha,
                                rgba = std::move(rgba), width, height]() mutable {
        flipRows(rgba, width, height);
        unpremultiplyAlpha(rgba);
        std::string error;
        const bool written = writePngFile(path, rgba.data(), width, height, withAlpha, error);
        finish(id, written, std::move(error));
    });
}

void PictureSaver::fail(uint64_t id, std::string reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    Save* save = find(id);
    if (!save || save->state != State::WaitingForPixels) return;
    save->state = State::Finished;
    save->frame = framesEnded_ + 1;
    save->error = std::move(reason);
    finished_.notify_all();
}

void PictureSaver::finish(uint64_t id, bool success, std::string error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Save* save = find(id)) {
        save->state = State::Finished;
        save->success = success;
        save->error = std::move(error);
    }
    finished_.notify_all();
}

bool PictureSaver::isDue(const Save& save) const {
    // With 4 frames ended, encode() stamps a save with frame 5; a fixed lag of 2 makes it due once
    // 7 have ended, at the third runFinished() from then. Without a lag it is due as soon as it
    // has left WaitingForPixels. Call with the lock held.
    return save.state != State::WaitingForPixels && (!fixedLag_ || save.frame + *fixedLag_ <= framesEnded_);
}

std::vector<PictureSaver::Save> PictureSaver::takeFinished(bool dueOnly) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The stable partition keeps the order of add(), so completions in one batch run in that
    // order.
    auto firstOpen = std::stable_partition(saves_.begin(), saves_.end(), [&](const Save& s) {
        return s.state == State::Finished && (!dueOnly || isDue(s));
    });
    std::vector<Save> done(std::make_move_iterator(saves_.begin()), std::make_move_iterator(firstOpen));
    saves_.erase(saves_.begin(), firstOpen);
    return done;
}

void PictureSaver::complete(std::vector<Save>& done) {
    for (Save& save : done) {
        // Even a finished worker has to be joined: destroying a joinable std::thread ends the
        // program. Failed saves that never had pixels have none.
        if (save.worker.joinable()) save.worker.join();
        if (!save.success) {
            ENGINE_LOGE("render texture", "cannot save picture %s: %s", save.path.c_str(),
                        save.error.c_str());
        }
        // A completion may start another save; the lock is not held here.
        if (save.completion) save.completion(save.success);
    }
}

void PictureSaver::runFinished() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++framesEnded_;
        // Only the saves due now are waited for; the later ones go on encoding over the next frames.
        if (fixedLag_) {
            // Waiting releases the lock, which the workers need to report in finish().
            finished_.wait(lock, [this] {
                return std::none_of(saves_.begin(), saves_.end(),
                                    [this](const Save& s) { return s.state == State::Encoding && isDue(s); });
            });
        }
    }
    std::vector<Save> done = takeFinished(true);
    complete(done);
}

// Ignores the lag, but leaves saves still waiting for pixels on the list.
void PictureSaver::runAll() {
    waitForEncoding();
    std::vector<Save> done = takeFinished(false);
    complete(done);
}

void PictureSaver::waitForEncoding() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] {
        return std::none_of(saves_.begin(), saves_.end(),
                            [](const Save& s) { return s.state == State::Encoding; });
    });
}

// Workers already encoding are allowed to finish their files, but no completion is called, not
// even for a finished save. Saves still waiting for pixels are discarded too.
void PictureSaver::dropAll() {
    waitForEncoding();
    std::vector<Save> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(saves_);
    }
    for (Save& save : dropped) {
        if (save.worker.joinable()) save.worker.join();
        ENGINE_LOGW("render texture", "save of %s dropped: the renderer shut down first", save.path.c_str());
    }
}

size_t PictureSaver::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return saves_.size();
}

}  // namespace engine::render
