/*
 * Actions whose whole effect happens in update, whatever progress it is given; without a target
 * they do nothing.
 */
#include "engine/ActionInstant.h"

#include "engine/Log.h"

namespace engine {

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

RefPtr<CallFunction> CallFunction::create(std::function<void()> function) {
    // Refused here because calling an empty std::function throws, which would otherwise happen
    // only later, in update.
    if (!function) {
        ENGINE_LOGE("actions", "CallFunction: empty function");
        return nullptr;
    }
    return RefPtr<CallFunction>(new CallFunction(std::move(function)));
}

void CallFunction::update(double t) {
    (void)t;
    if (target_) function_();
}

}  // namespace engine
