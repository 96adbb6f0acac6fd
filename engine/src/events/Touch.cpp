/*
 * Holds one touch's positions: current and previous in both view and design coordinates, the
 * starting one in design only.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch::Touch(int id, const Vec2& viewPoint, const Vec2& designPoint)
    : id_(id),
      viewPoint_(viewPoint),
      previousViewPoint_(viewPoint),
      designPoint_(designPoint),
      previousDesignPoint_(designPoint),
      startDesignPoint_(designPoint) {}

void Touch::moveTo(const Vec2& viewPoint, const Vec2& designPoint) {
    // Saved before the overwrite, so current minus previous is the last step.
    previousViewPoint_ = viewPoint_;
    previousDesignPoint_ = designPoint_;
    viewPoint_ = viewPoint;
    designPoint_ = designPoint;
}

}  // namespace engine
