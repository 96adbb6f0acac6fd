/*
 * Builds a window-sized container of selectable items and turns one finger's touch into
 * highlighting and activating them. Setup adds the items as children and registers one swallowing
 * touch listener, whose callbacks drive a two-state machine: Waiting until a touch lands on an
 * item, TrackingTouch until that touch ends or is cancelled. In between, selectedItem_ holds the
 * highlighted item and is null while the finger is off the items. Leaving the scene during a touch
 * puts both back, and two layout methods place the children in a column or a row.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/SceneHost.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return fromItems({});
}

RefPtr<Menu> Menu::create(std::initializer_list<RefPtr<MenuItem>> items) {
    return fromItems(std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<Menu> Menu::fromItems(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> menu(new Menu());
    if (!menu->initWithItems(items)) return nullptr;
    return menu;
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<RefPtr<MenuItem>>& items) {
    const SceneHost* host = SceneHost::current();
    const Size window = host ? host->getDesignSize() : Size();
    setContentSize(window);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPositionedByCorner(true);
    setPosition(window.width / 2, window.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    int z = 0;
    for (const RefPtr<MenuItem>& item : items) {
        // A null entry is skipped without using up a z value: for {a, null, b}, a gets 0 and b
        // gets 1.
        if (item) addChild(item, z++);
    }

    touchListener_ = TouchListener::create();
    touchListener_->setSwallowTouches(true);
    // Through the virtual handlers, so a derived menu's versions serve this listener too.
    touchListener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    touchListener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    touchListener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    touchListener_->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    // Without a dispatcher the listener stays unregistered and setup still succeeds; onEnter won't
    // register it later, since it only renews an existing registration.
    if (InputDispatcher* dispatcher = InputDispatcher::current())
        dispatcher->addListener(touchListener_, this);
    return true;
}

// Starts at the parent; onTouchBegan tests the menu's own visibility itself.
bool Menu::hasInvisibleAncestor() const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return true;
    }
    return false;
}

// Tests the touch in each item's own coordinates against its content size, so moved, scaled or
// rotated items are hit where they stand. Children that are not menu items, and hidden or disabled
// items, are passed over. Where items overlap, the first in getChildren order wins; null means no
// hit.
MenuItem* Menu::getItemForTouch(Touch* touch) const {
    const Vec2 location = touch->getLocation();
    for (const RefPtr<Node>& child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child.get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Size& size = item->getContentSize();
        if (Rect(0.0f, 0.0f, size.width, size.height).contains(item->worldToNode(location))) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is turned down here while the first is tracked, because state_ is no longer
    // Waiting.
    if (state_ != State::Waiting || !isVisible() || !enabled_ || hasInvisibleAncestor()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TrackingTouch;
    item->select();
    return true;
}

// The highlight follows the finger. Sliding off every item leaves selectedItem_ null but keeps
// tracking, so sliding back on, even to another item, selects again.
void Menu::onTouchMoved(Touch* touch) {
    ENGINE_ASSERT(state_ == State::TrackingTouch, "not tracking a touch");
    MenuItem* item = getItemForTouch(touch);
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselect();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->select();
}

void Menu::onTouchEnded(Touch*) {
    ENGINE_ASSERT(state_ == State::TrackingTouch, "not tracking a touch");
    // The item's callback may remove this menu; both must outlive the handler.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = std::move(selectedItem_);
    // Back to Waiting before the item's callback runs, so the callback finds the menu ready for a
    // new touch.
    state_ = State::Waiting;
    if (item) {
        item->unselect();
        // An item taken out of the menu while the finger was down is no longer this menu's choice.
        if (item->getParent() == this) item->activate();
    }
}

// Ends tracking as onTouchEnded does, but never activates the item.
void Menu::onTouchCancelled(Touch*) {
    ENGINE_ASSERT(state_ == State::TrackingTouch, "not tracking a touch");
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = std::move(selectedItem_);
    state_ = State::Waiting;
    if (item) item->unselect();
}

void Menu::onEnter() {
    Node::onEnter();
    // On one node the listener added last is asked first: register again to be that one.
    if (touchListener_ && touchListener_->isRegistered() && touchListener_->getSceneGraphNode() == this) {
        if (InputDispatcher* dispatcher = InputDispatcher::current()) {
            dispatcher->removeListener(touchListener_);
            dispatcher->addListener(touchListener_, this);
        }
    }
}

void Menu::onExit() {
    // If the state stayed at TrackingTouch, onTouchBegan would refuse every touch after the menu
    // is entered again.
    if (state_ == State::TrackingTouch) {
        if (selectedItem_) selectedItem_->unselect();
        selectedItem_.reset();
        state_ = State::Waiting;
    }
    Node::onExit();
}

// Stacks the children downwards, centred on y = 0. Starting at -padding cancels the one gap too
// many: heights 40 and 60 with padding 10 give 110, so top starts at 55. With centred anchors the
// children land at y = 35 and y = -25.
void Menu::arrangeInColumn(float padding) {
    const auto& children = getChildren();
    float height = children.empty() ? 0.0f : -padding;
    for (const RefPtr<Node>& child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float top = height / 2;
    for (const RefPtr<Node>& child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0.0f, top - h * (1.0f - child->getAnchorPoint().y));
        top -= h + padding;
    }
}

// The same from left to right, centred on x = 0: widths 100 and 50 with padding 20 give 170, so
// left starts at -85 and centred anchors land at x = -35 and x = 60.
void Menu::alignItemsHorizontally(float padding) {
    const auto& children = getChildren();
    float width = children.empty() ? 0.0f : -padding;
    for (const RefPtr<Node>& child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float left = -width / 2;
    for (const RefPtr<Node>& child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(left + w * child->getAnchorPoint().x, 0.0f);
        left += w + padding;
    }
}

}  // namespace engine
