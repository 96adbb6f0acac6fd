#include "engine/EventListener.h"

namespace engine {

void EventListener::setEnabled(bool enabled) {
    // Dropping the claims here, not at the next event, keeps a quick off-and-on from reviving them.
    if (!enabled && type_ == Type::TouchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(this)->claimedTouches.clear();
    }
    enabled_ = enabled;
}

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

}  // namespace engine
