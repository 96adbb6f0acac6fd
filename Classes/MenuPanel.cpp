/*
 * Builds a menu, places its items in two rows and follows a touch across them. The factories end
 * in createWithArray, and the SetMyPos overloads end in the one that takes both gaps. During a
 * touch, selectedItem_ holds the item under the finger, and state_ must be TrackingTouch until the
 * touch ends or is cancelled.
 */
#include "MenuPanel.h"

#include "GameState.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Touch.h"

using engine::MenuItem;
using engine::RefPtr;

RefPtr<MenuPanel> MenuPanel::create() {
    return createWithArray({});
}

RefPtr<MenuPanel> MenuPanel::createWithArray(const Items& items) {
    RefPtr<MenuPanel> panel(new MenuPanel());
    // On failure the local reference releases the half-built panel and the caller gets null.
    if (!panel->initWithItems(items)) return nullptr;
    return panel;
}

RefPtr<MenuPanel> MenuPanel::createWithItem(RefPtr<MenuItem> item) {
    ENGINE_LOGD(game::kLogTag, "Call 3");
    // The null ends the list, so a null item gives an empty panel.
    return createWithItems(std::move(item), nullptr);
}

void MenuPanel::SetMyPos(const Items& items, float startX, float startY, float gapX) {
    SetMyPos(items, startX, startY, gapX, 0.0f);
}

void MenuPanel::SetMyPos(const Items& items, const glimmora::layout::RowLayout& rows) {
    SetMyPos(items, static_cast<float>(rows.startX), static_cast<float>(rows.startY),
             static_cast<float>(rows.gapX), static_cast<float>(rows.gapY));
}

// Six items of 100 by 80 from (10, 200) with gaps 5 and 20 land at x 10, 115 and 220, first at y
// 200, then at y 100. Five items split into two and three; a single item never triggers the row
// change.
void MenuPanel::SetMyPos(const Items& items, float startX, float startY, float gapX, float gapY) {
    const size_t firstRow = items.size() / 2;
    float x = startX;
    float y = startY;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItem* item = items[i].get();
        if (!item) continue;
        item->setPosition(x, y);
        // Content sizes on purpose: an item's scale does not widen its place in the row.
        const engine::Size size = item->getContentSize();
        // The drop uses the height of the first row's last item.
        if (firstRow == i + 1) {
            x = startX;
            y = y - size.height - gapY;
        } else {
            x = size.width + x + gapX;
        }
    }
}

MenuPanel::~MenuPanel() = default;

void MenuPanel::onEnter() {
    ownListener = game::listenToTouches(this, game::Claim::PassOn);
    // The base menu's entry is the plain node's plus moving its swallowing listener before ours, so
    // a touch it claims never reaches what lies below.
    Menu::onEnter();
}

void MenuPanel::onExit() {
    if (ownListener) engine::Director::getInstance()->getDispatcher()->removeListener(ownListener);
    ownListener.reset();
    Node::onExit();
}

void MenuPanel::onTouchMoved(engine::Touch* touch) {
    ENGINE_ASSERT(state_ == State::TrackingTouch, "moved while not tracking a touch");
    MenuItem* item = getItemForTouch(touch);
    // Off every item both sides can be null; selection calls are made only on a change.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselect();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->select();
}

void MenuPanel::onTouchEnded(engine::Touch*) {
    ENGINE_LOGD(game::kLogTag, "Menu");
    ENGINE_ASSERT(state_ == State::TrackingTouch, "ended while not tracking a touch");
    // The item's callback may remove this panel.
    RefPtr<MenuPanel> keep(this);
    // The local reference keeps the item alive through its callback, and sliding off before
    // release leaves nothing to activate.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item) {
        item->unselect();
        item->activate();
    }
    // Written after the callback, so the panel still counts as tracking while it runs.
    state_ = State::Waiting;
}

// Ends tracking like a release, but without activating the item.
void MenuPanel::onTouchCancelled(engine::Touch*) {
    ENGINE_ASSERT(state_ == State::TrackingTouch, "cancelled while not tracking a touch");
    RefPtr<MenuPanel> keep(this);
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item) item->unselect();
    state_ = State::Waiting;
}
