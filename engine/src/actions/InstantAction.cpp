/*
 * Actions that do their whole work in one update: showing or hiding the node, or calling a
 * function.
 */
#include "engine/actions/InstantAction.h"

#include "engine/base/Log.h"

namespace engine {

void InstantAction::step(double dt) {
    if (!target_) return;
    elapsed_ += dt;
    // Later steps still add to elapsed_, but the effect, such as Call's function, does not run
    // again.
    if (stepped_) return;
    stepped_ = true;
    update(1.0);
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

void Show::update(double t) {
    (void)t;
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

void Hide::update(double t) {
    (void)t;
    if (target_) target_->setVisible(false);
}

RefPtr<Call> Call::create(std::function<void()> function) {
    if (!function) {
        ENGINE_LOGE("actions", "Call: empty function");
        return nullptr;
    }
    return RefPtr<Call>(new Call(std::move(function)));
}

void Call::update(double t) {
    (void)t;
    if (target_) function_();
}

}  // namespace engine
