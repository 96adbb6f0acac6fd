/*
 * Moves, scales, turns, hops, blinks and fades a node over a stretch of time. create checks its
 * numbers and returns null on bad ones, start reads the node's present state, and step adds the
 * frame time and hands progress() to update. Values are worked out from the start state and t, not
 * added up frame by frame, so rounding does not build up, and a change made elsewhere to the same
 * property is overwritten by the next update.
 */
#include "engine/actions/TimedAction.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The second argument is the change over the whole run, not the end value: lerp(10, 20, 0.5) is
// 20.
float lerp(float from, float by, double t) {
    return static_cast<float>(static_cast<double>(from) + static_cast<double>(by) * t);
}

}  // namespace

void TimedAction::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    stepped_ = true;
    update(progress());
}

// Zero is allowed; NaN and infinity are not. create then returns null, which Node::runAction logs
// and ignores.
bool TimedAction::checkDuration(double duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0.0) return true;
    ENGINE_LOGE("actions", "%s: duration %f is not a finite, non-negative time", what, duration);
    return false;
}

// ---- MoveBy / MoveTo

RefPtr<MoveBy> MoveBy::create(double duration, const Vec2& delta) {
    if (!checkDuration(duration, "MoveBy")) return nullptr;
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    if (!target) return;
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void MoveBy::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setPosition(end_);
    } else {
        target_->setPosition(lerp(start_.x, delta_.x, t), lerp(start_.y, delta_.y, t));
    }
}

RefPtr<MoveTo> MoveTo::create(double duration, const Vec2& position) {
    if (!checkDuration(duration, "MoveTo")) return nullptr;
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::start(Node* target) {
    MoveBy::start(target);
    if (!target) return;
    // MoveBy::start has read start_ but built end_ from the old delta_, so both are worked out
    // again; each start then heads for destination_ from the current position.
    delta_ = destination_ - start_;
    end_ = destination_;
}

// ---- ScaleTo

RefPtr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
    if (!checkDuration(duration, "ScaleTo")) return nullptr;
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(lerp(startX_, endX_ - startX_, t), lerp(startY_, endY_ - startY_, t));
    }
}

// ---- RotateTo / RotateBy

RefPtr<RotateTo> RotateTo::create(double duration, float degrees) {
    if (!checkDuration(duration, "RotateTo")) return nullptr;
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::start(Node* target) {
    TimedAction::start(target);
    if (!target) return;
    start_ = target->getRotation();
    // Picks the shorter way round, leaving diff above -180 and at most 180. From 350 to 10, fmod
    // gives -340, and adding 360 makes a turn of 20.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    diff_ = diff;
}

void RotateTo::update(double t) {
    if (!target_) return;
    // From 350 to 10 the angle climbs towards 370; at t 1.0 it is set to 10, the same direction
    // but the number asked for.
    target_->setRotation(t == 1.0 ? end_ : lerp(start_, diff_, t));
}

RefPtr<RotateBy> RotateBy::create(double duration, float degrees) {
    if (!checkDuration(duration, "RotateBy")) return nullptr;
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::start(Node* target) {
    TimedAction::start(target);
    if (target) start_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (!target_) return;
    target_->setRotation(t == 1.0 ? start_ + delta_ : lerp(start_, delta_, t));
}

// ---- JumpBy / JumpTo

RefPtr<JumpBy> JumpBy::create(double duration, const Vec2& delta, float height, int jumps) {
    if (!checkDuration(duration, "JumpBy")) return nullptr;
    if (jumps < 0) {
        ENGINE_LOGE("actions", "JumpBy: %d jumps", jumps);
        return nullptr;
    }
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::start(Node* target) {
    TimedAction::start(target);
    if (!target) return;
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void JumpBy::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setPosition(end_);
        return;
    }
    // f is the progress within the current hop, and 4f(1 - f) a parabola from 0 up to 1 and back.
    // With 2 jumps and height 100, t 0.25 gives f 0.5 and a hop of 100; t 0.5 gives f 0, back on
    // the straight line. With 0 jumps the hop stays 0.
    const double f = std::fmod(t * jumps_, 1.0);
    const double hop = static_cast<double>(height_) * 4.0 * f * (1.0 - f);
    const double y = static_cast<double>(start_.y) + static_cast<double>(delta_.y) * t + hop;
    target_->setPosition(lerp(start_.x, delta_.x, t), static_cast<float>(y));
}

RefPtr<JumpTo> JumpTo::create(double duration, const Vec2& position, float height, int jumps) {
    if (!checkDuration(duration, "JumpTo")) return nullptr;
    if (jumps < 0) {
        ENGINE_LOGE("actions", "JumpTo: %d jumps", jumps);
        return nullptr;
    }
    return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::start(Node* target) {
    JumpBy::start(target);
    if (!target) return;
    delta_ = destination_ - start_;
    end_ = destination_;
}

// ---- Blink

RefPtr<Blink> Blink::create(double duration, int count) {
    if (!checkDuration(duration, "Blink")) return nullptr;
    // update divides by the count, so zero has to be refused here.
    if (count <= 0) {
        ENGINE_LOGE("actions", "Blink: %d blinks", count);
        return nullptr;
    }
    return RefPtr<Blink>(new Blink(duration, count));
}

void Blink::start(Node* target) {
    TimedAction::start(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::update(double t) {
    if (!target_) return;
    const double slice = 1.0 / count_;
    // Each blink is hidden in its first half and visible in its second. With 2 blinks a slice is
    // 0.5: t 0.1 hides, t 0.3 shows.
    target_->setVisible(std::fmod(t, slice) > slice / 2.0);
}

void Blink::stop() {
    // With 2 blinks the update at t 1.0 leaves the node hidden, so the visibility read in start is
    // put back here, also after a stop midway.
    if (target_) target_->setVisible(originalVisible_);
    TimedAction::stop();
}

// ---- FadeTo / FadeIn / FadeOut

RefPtr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
    if (!checkDuration(duration, "FadeTo")) return nullptr;
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::start(Node* target) {
    TimedAction::start(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setOpacity(end_);
        return;
    }
    const double value = start_ + (static_cast<double>(end_) - start_) * t;
    // Clamped so that a t outside 0 to 1 cannot wrap round in uint8_t. From 255 to 0, t 0.25 gives
    // 191.25, set as 191.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))));
}

RefPtr<FadeIn> FadeIn::create(double duration) {
    if (!checkDuration(duration, "FadeIn")) return nullptr;
    return RefPtr<FadeIn>(new FadeIn(duration));
}

RefPtr<FadeOut> FadeOut::create(double duration) {
    if (!checkDuration(duration, "FadeOut")) return nullptr;
    return RefPtr<FadeOut>(new FadeOut(duration));
}

// ---- Delay

RefPtr<Delay> Delay::create(double duration) {
    if (!checkDuration(duration, "Delay")) return nullptr;
    return RefPtr<Delay>(new Delay(duration));
}

}  // namespace engine
