#pragma once

#include <utility>
#include <vector>

#include "LayoutTypes.h"
#include "engine/events/Listener.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

// The thumbnail strip of every panel: an engine menu that also listens with a second, non-swallowing
// listener of its own while it is on stage, and lays its items out in two rows with SetMyPos.
class MenuPanel : public engine::Menu {
  public:
    using Items = std::vector<engine::RefPtr<engine::MenuItem>>;

    static engine::RefPtr<MenuPanel> create();
    // The items up to the first null, in order: create(a, b, c, nullptr).
    template <typename... More>
    static engine::RefPtr<MenuPanel> create(engine::RefPtr<engine::MenuItem> item, More&&... more) {
        return createWithItems(std::move(item), std::forward<More>(more)...);
    }
    template <typename... More>
    static engine::RefPtr<MenuPanel> createWithItems(engine::RefPtr<engine::MenuItem> item, More&&... more) {
        const Items given{std::move(item), engine::RefPtr<engine::MenuItem>(std::forward<More>(more))...};
        Items items;
        for (const auto& each : given) {
            if (!each) break;
            items.push_back(each);
        }
        return createWithArray(items);
    }
    static engine::RefPtr<MenuPanel> createWithArray(const Items& items);
    static engine::RefPtr<MenuPanel> createWithItem(engine::RefPtr<engine::MenuItem> item);

    // Two rows from (startX, startY): the first n / 2 items, then the rest below them, each row moving
    // right by an item's content width plus gapX. Only positions change.
    static void SetMyPos(const Items& items, float startX, float startY, float gapX);
    static void SetMyPos(const Items& items, float startX, float startY, float gapX, float gapY);
    // The same, by a layout table's rows.
    static void SetMyPos(const Items& items, const glimmora::layout::RowLayout& rows);

    ~MenuPanel() override;

    void onEnter() override;
    // Keeps a touch in progress tracked (the base menu's exit would drop it).
    void onExit() override;

    // Touch began is the base menu's; these three report a touch they get while not tracking.
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // The panel's own listener, present only while the panel is on stage.
    engine::RefPtr<engine::TouchListener> ownListener;

  protected:
    MenuPanel() = default;
};
