#include "engine/events/Listener.h"

namespace engine {

void Listener::setEnabled(bool enabled) {
    // Dropping the claims here, not at the next event, keeps a quick off-and-on from reviving them.
    if (!enabled && type_ == Type::Touch) {
        static_cast<TouchListener*>(this)->claimedTouches.clear();
    }
    enabled_ = enabled;
}

RefPtr<TouchListener> TouchListener::create() {
    return RefPtr<TouchListener>(new TouchListener());
}

RefPtr<KeyListener> KeyListener::create() {
    return RefPtr<KeyListener>(new KeyListener());
}

}  // namespace engine
