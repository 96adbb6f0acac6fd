#pragma once

#include <string>
#include <vector>

#include "engine/actions/TimedAction.h"

namespace engine {

// Shows a list of pictures, each for `delayPerFrame` seconds, through Node::setDisplayFrame.
// Picture i is shown from t = i / count on (the first at the first step); a picture is set only
// when it changes. With restoreFirstFrame the first picture is shown again when the animation stops.
class FrameAnimation : public TimedAction {
  public:
    // Null when there are no pictures or the delay is not positive.
    static RefPtr<FrameAnimation> create(std::vector<std::string> frames, double delayPerFrame,
                                         bool restoreFirstFrame = false);

    void start(Node* target) override;
    void update(double t) override;
    void stop() override;

  private:
    FrameAnimation(std::vector<std::string> frames, double delayPerFrame, bool restoreFirstFrame);

    std::vector<std::string> frames_;
    double delayPerFrame_;
    bool restoreFirstFrame_;
    size_t shown_ = 0;
    bool anyShown_ = false;
};

}  // namespace engine
