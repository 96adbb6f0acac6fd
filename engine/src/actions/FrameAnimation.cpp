/*
 * Shows a list of pictures on a node one after another, each for the same time. create refuses
 * unusable input, start clears the record of what was shown, update turns progress into a picture
 * index, and stop can put the first picture back.
 */
#include "engine/actions/FrameAnimation.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

FrameAnimation::FrameAnimation(std::vector<std::string> frames, double delayPerFrame, bool restoreFirstFrame)
    : TimedAction(static_cast<double>(frames.size()) * delayPerFrame),
      frames_(std::move(frames)),
      delayPerFrame_(delayPerFrame),
      restoreFirstFrame_(restoreFirstFrame) {}

RefPtr<FrameAnimation> FrameAnimation::create(std::vector<std::string> frames, double delayPerFrame,
                                              bool restoreFirstFrame) {
    if (frames.empty()) {
        ENGINE_LOGE("actions", "FrameAnimation: no pictures");
        return nullptr;
    }
    if (!std::isfinite(delayPerFrame) || delayPerFrame <= 0.0) {
        ENGINE_LOGE("actions", "FrameAnimation: delay %f per picture is not a positive time", delayPerFrame);
        return nullptr;
    }
    return RefPtr<FrameAnimation>(new FrameAnimation(std::move(frames), delayPerFrame, restoreFirstFrame));
}

void FrameAnimation::start(Node* target) {
    TimedAction::start(target);
    shown_ = 0;
    anyShown_ = false;
}

void FrameAnimation::update(double t) {
    if (!target_) return;
    const size_t count = frames_.size();
    // Picture boundaries are deadlines too: met within the same tolerance as the end.
    const double position = std::floor((t * duration_ + kTimeTolerance) / delayPerFrame_);
    size_t index = 0;
    // With four pictures of 0.25 s, t 0.5 gives index 2; t 1.0 gives position 4, held to the last
    // index, 3.
    if (position > 0.0)
        index = position >= static_cast<double>(count) ? count - 1 : static_cast<size_t>(position);
    // anyShown_ lets picture 0 through the first time, when shown_ is already 0.
    if (anyShown_ && index == shown_) return;
    shown_ = index;
    anyShown_ = true;
    target_->setDisplayFrame(frames_[index]);
}

void FrameAnimation::stop() {
    // Puts back the first picture of the list, not what the node showed before the action.
    if (target_ && restoreFirstFrame_ && anyShown_ && shown_ != 0) {
        shown_ = 0;
        target_->setDisplayFrame(frames_[0]);
    }
    TimedAction::stop();
}

}  // namespace engine
