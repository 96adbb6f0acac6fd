/*
 * Builds the bottom bar's sprites and button row as children of the given parent and returns plain
 * pointers to them, leaving the parent to keep them alive.
 */
#include "BottomBar.h"

#include <vector>

#include "EditorLayout.h"
#include "GameState.h"
#include "MenuPanel.h"

using namespace engine;

namespace {}  // namespace

BottomBar BottomBar::build(Node* parent, const char* buttonPattern, int count, float gap,
                           const MenuItem::Callback& onButton, ImageMenuItem** buttons) {
    namespace layout = glimmora::layout;
    BottomBar made;
    // At z 10 the sub panel passes behind the bar at z 12; it starts parked below the screen, at y
    // -96.
    made.subPanel = game::addSprite(parent, "SubPanel.png", game::point(layout::kSubPanelDown), 10);
    made.bar = game::addSprite(parent, "MainPanel.png", game::point(layout::kMainBar), 12);
    made.shareFrame = game::addSprite(parent, "share_Panel.png", game::point(layout::kMainBar), 12);
    made.shareFrame->setVisible(false);

    std::vector<RefPtr<MenuItem>> items;
    // Numbering starts at 1, so the caller's array needs count + 1 places and place 0 is left
    // untouched: a count of 5 fills 1 to 5, tagged 1001 to 1005.
    for (int i = 1; i <= count; ++i) {
        const std::string picture = game::numbered(buttonPattern, i);
        auto button = ImageMenuItem::create(picture, picture, onButton);
        button->setTag(1000 + i);
        buttons[i] = button;
        items.push_back(button);
    }
    auto row = MenuPanel::createWithArray(items);
    parent->addChild(row, 12);
    row->setPosition(game::point(layout::kMainMenu));
    row->alignItemsHorizontally(gap);
    made.buttonRow = row;
    return made;
}
