/*
 * Bends the progress of an inner timed action. The wrapper has the inner action's duration and
 * keeps the time; the inner action is started and stopped along with it but never stepped here,
 * only updated with the eased progress. That value can leave the range 0 to 1 with the back
 * curves.
 */
#include "engine/actions/ActionEase.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {

// Reads through inner, so it must not be null: the create functions check it first.
ActionEase::ActionEase(RefPtr<TimedAction> inner)
    : TimedAction(inner->getDuration()), inner_(std::move(inner)) {}

bool ActionEase::checkInner(const TimedAction* inner, const char* what) {
    if (inner) return true;
    ENGINE_LOGE("actions", "%s: null inner action", what);
    return false;
}

void ActionEase::start(Node* target) {
    TimedAction::start(target);
    inner_->start(target);
}

void ActionEase::update(double t) {
    if (target_) inner_->update(ease(t));
}

void ActionEase::stop() {
    inner_->stop();
    TimedAction::stop();
}

RefPtr<EaseBounceOut> EaseBounceOut::create(RefPtr<TimedAction> inner) {
    if (!checkInner(inner, "EaseBounceOut")) return nullptr;
    return RefPtr<EaseBounceOut>(new EaseBounceOut(std::move(inner)));
}

double EaseBounceOut::curve(double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    constexpr double k = 7.5625;
    constexpr double w = 2.75;
    // Four parabolas of equal steepness that meet at 1, with low points at 0.75, 0.9375 and
    // 0.984375 after the first. For t = 0.5 the second applies: t becomes about -0.045 and the
    // result is 0.765625.
    if (t < 1.0 / w) return k * t * t;
    if (t < 2.0 / w) {
        t -= 1.5 / w;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / w) {
        t -= 2.25 / w;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / w;
    return k * t * t + 0.984375;
}

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<TimedAction> inner) {
    if (!checkInner(inner, "EaseBackOut")) return nullptr;
    return RefPtr<EaseBackOut>(new EaseBackOut(std::move(inner)));
}

double EaseBackOut::curve(double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    constexpr double s = kEaseBackOvershoot;
    const double u = t - 1.0;
    // The mirror image of EaseBackIn: 1 minus its curve at 1 - t. With s above zero it passes 1
    // before settling there.
    return u * u * ((s + 1.0) * u + s) + 1.0;
}

RefPtr<EaseBackIn> EaseBackIn::create(RefPtr<TimedAction> inner) {
    if (!checkInner(inner, "EaseBackIn")) return nullptr;
    return RefPtr<EaseBackIn>(new EaseBackIn(std::move(inner)));
}

double EaseBackIn::curve(double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    constexpr double s = kEaseBackOvershoot;
    // Below zero while t is less than s / (s + 1), so the inner action first moves backwards.
    return t * t * ((s + 1.0) * t - s);
}

}  // namespace engine
