/*
 * Counts the director's frames and writes the input seen in them as script lines, with waits
 * computed from the gap between two frame numbers. The director calls frame() through the observer
 * set by attach(); finish() removes that observer, writes the last wait and puts the file in
 * place. Call open() before the first frame to be recorded, since frames seen without a file are
 * counted but not written.
 */
#include "ReplayRecorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ReplayScript.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/Listener.h"
#include "engine/view/View.h"

namespace glimmora {

ReplayRecorder::~ReplayRecorder() {
    finish();
}

bool ReplayRecorder::open(const std::string& path) {
    std::string error;
    if (!pending_.open(path, error)) {
        ENGINE_LOGE("player", "cannot record to %s: %s", path.c_str(), error.c_str());
        return false;
    }
    path_ = path;
    file_ = pending_.stream();
    std::fputs("# recorded by glimmora --record\n", file_);
    std::fflush(file_);
    return true;
}

void ReplayRecorder::attach(engine::Director& director) {
    director_ = &director;
    interval_ = director.getFrameInterval();
    // The count so far is the baseline, so losses from before attaching are not written.
    contextLosses_ = director.getContextLossCount();
    // The observer holds a bare pointer to this recorder, which is why finish() has to remove it
    // before the recorder goes.
    director.setInputObserver([this](const std::deque<engine::InputEvent>& events) { frame(events); });
}

void ReplayRecorder::finish() {
    // Only detach from a director that still exists: the player tears the engine down first.
    if (director_ && engine::Director::existingInstance() == director_) director_->setInputObserver(nullptr);
    // Must come before director_ is cleared, because the loss count is read from the director.
    if (file_) writeContextLosses();
    director_ = nullptr;
    if (!file_) return;
    // No frame is taken off here, unlike in frame(): with the last input in frame 9 and 12 frames
    // seen, frames 10, 11 and 12 are waited for.
    writeWait(frame_ - lastInputFrame_);
    lastInputFrame_ = frame_;
    // From here on frame() just counts, and a second finish(), such as the destructor's, returns
    // early.
    file_ = nullptr;
    std::string error;
    if (!pending_.keep(error))
        ENGINE_LOGE("player", "cannot write the recording %s: %s", path_.c_str(), error.c_str());
}

void ReplayRecorder::writeWait(long long frames) {
    // A wait line holds at most a day; a longer idle spell takes several.
    const auto perLine = static_cast<long long>(std::floor(kMaxReplayWaitSeconds / interval_));
    // At 60 frames a second perLine is 5184000. Were the interval longer than the limit, perLine
    // would be 0 and the loop would never end without the second test.
    while (frames > 0 && perLine > 0) {
        const long long count = std::min(frames, perLine);
        ReplayCommand wait;
        wait.kind = ReplayCommand::Kind::Wait;
        wait.seconds = static_cast<double>(count) * interval_;
        // Four decimals read better and still name the same number of frames.
        const double rounded = std::round(wait.seconds * 1e4) / 1e4;
        // 100 frames at 1/60 s are 1.66666... s, written as 1.6667; dividing back gives 100.002,
        // which rounds to 100. With a very short interval the rounded value could name another
        // count, and then the exact one stays.
        if (std::llround(rounded / interval_) == count && rounded <= kMaxReplayWaitSeconds)
            wait.seconds = rounded;
        std::fprintf(file_, "%s\n", formatReplayCommand(wait).c_str());
        frames -= count;
    }
}

void ReplayRecorder::writeContextLosses() {
    if (!director_ || engine::Director::existingInstance() != director_) return;
    const unsigned losses = director_->getContextLossCount();
    if (losses == contextLosses_) return;
    // A loss takes no frame: it sits between the frames seen so far and the next.
    writeWait(frame_ - lastInputFrame_);
    // Advances the baseline as it writes, so a loss is written once.
    for (; contextLosses_ < losses; ++contextLosses_) {
        ReplayCommand loss;
        loss.kind = ReplayCommand::Kind::LoseContext;
        std::fprintf(file_, "%s\n", formatReplayCommand(loss).c_str());
    }
    std::fflush(file_);
    // The wait above has covered the frames up to here; the next wait must start from this point
    // or they would be counted twice.
    lastInputFrame_ = frame_;
}

void ReplayRecorder::frame(const std::deque<engine::InputEvent>& events) {
    // Before the frame is counted, so that a loss since the previous frame lands ahead of this
    // frame's input.
    if (file_) writeContextLosses();
    ++frame_;
    if (!file_) return;
    std::vector<ReplayCommand> inputs;
    for (const engine::InputEvent& e : events) {
        ReplayCommand c;
        if (e.kind == engine::InputEvent::Kind::Touch) {
            // Scripts hold design units, so the point is converted now, with the view as it is in
            // this frame.
            const engine::Vec2 p = director_ ? director_->viewToDesign(e.viewPoint) : e.viewPoint;
            c.x = p.x;
            c.y = p.y;
            c.finger = e.touchId + 1;
            switch (e.phase) {
                case engine::TouchPhase::Began:
                    c.kind = ReplayCommand::Kind::Down;
                    break;
                case engine::TouchPhase::Moved:
                    c.kind = ReplayCommand::Kind::Move;
                    break;
                case engine::TouchPhase::Ended:
                // A script has no word for a cancelled touch; it is written as a finger going up.
                case engine::TouchPhase::Cancelled:
                    c.kind = ReplayCommand::Kind::Up;
                    break;
            }
        } else if (e.kind == engine::InputEvent::Kind::KeyReleased && e.keyCode == engine::kKeyBack) {
            // A script's key is pressed and released in one frame: the release is what counts.
            c.kind = ReplayCommand::Kind::KeyBack;
        } else if (e.kind == engine::InputEvent::Kind::KeyReleased && e.keyCode == engine::kKeyUndo) {
            c.kind = ReplayCommand::Kind::KeyUndo;
        } else if (e.kind == engine::InputEvent::Kind::KeyReleased && e.keyCode == engine::kKeyRedo) {
            c.kind = ReplayCommand::Kind::KeyRedo;
        } else if (e.kind == engine::InputEvent::Kind::Background) {
            c.kind = ReplayCommand::Kind::Background;
        } else if (e.kind == engine::InputEvent::Kind::Foreground) {
            c.kind = ReplayCommand::Kind::Foreground;
        } else {
            continue;
        }
        // Looks at the inputs kept, not at the events, so a skipped event ahead of the first input
        // does not produce an "and" with nothing to join.
        c.withPrevious = !inputs.empty();
        inputs.push_back(c);
    }
    if (inputs.empty()) return;
    // The input's own frame is not part of the wait: after input in frame 5, input in frame 9
    // gives 9 - 5 - 1 = 3 frames. Input in consecutive frames gives 0 and no wait line.
    writeWait(frame_ - lastInputFrame_ - 1);
    for (const ReplayCommand& c : inputs) std::fprintf(file_, "%s\n", formatReplayCommand(c).c_str());
    std::fflush(file_);
    lastInputFrame_ = frame_;
}

}  // namespace glimmora
