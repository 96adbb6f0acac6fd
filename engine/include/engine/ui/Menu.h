#pragma once

#include <initializer_list>
#include <vector>

#include "engine/events/Listener.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Touch;

// A full-window node holding menu items. Its position is the window centre and its anchor is ignored
// for positioning, so item positions are offsets from the window centre until the menu is moved.
//
// Its own one-by-one touch listener, registered when the menu is built, swallows the touches it claims:
// began selects the item under the finger, moved lets the selection follow the finger, ended activates
// the item still selected, cancelled drops the selection. A touch is refused (and goes on to whatever
// lies below) when it lands on no item, while the menu or an ancestor is invisible, while the menu is
// disabled or while it already tracks a touch.
//
// The handlers are virtual and public, so a derived menu can change them or bind further listeners to
// them; the base listener calls them virtually too.
class Menu : public Node {
  public:
    enum class State { Waiting, TrackingTouch };

    static RefPtr<Menu> create();
    // Null items are skipped, so a list may end with a null.
    static RefPtr<Menu> create(std::initializer_list<RefPtr<MenuItem>> items);
    static RefPtr<Menu> fromItems(const std::vector<RefPtr<MenuItem>>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Lays the children out in one column (first on top) or one row (first on the left), with padding
    // between neighbours' scaled boxes, the whole centred on the menu's origin.
    void arrangeInColumn(float padding = 0.0f);
    void alignItemsHorizontally(float padding = 0.0f);

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // Entering the stage puts the menu's own listener before any other listener on the menu, so the
    // touches it claims are swallowed before those see them. A derived menu that adds listeners of its
    // own on entering should add them first and then call this.
    void onEnter() override;
    // Leaving the stage drops a selection in progress and returns to waiting.
    void onExit() override;

  protected:
    Menu() { setDrawing(Drawing::Nothing); }
    bool init() override;
    // Content size, position, cascading, the items (z-order 0, 1, 2, ...) and the base listener.
    virtual bool initWithItems(const std::vector<RefPtr<MenuItem>>& items);

    // The first visible, enabled item in child order whose content rectangle holds the touch.
    MenuItem* getItemForTouch(Touch* touch) const;
    bool hasInvisibleAncestor() const;

    bool enabled_ = true;
    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
    RefPtr<TouchListener> touchListener_;
};

}  // namespace engine
