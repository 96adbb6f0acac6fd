#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"

class MenuPanel;

// The bar along the bottom edge that the hands view and the nail editor both show: the sub panel that
// slides up behind an open strip, the bar, the share frame that replaces it in a snapshot, and a row of
// category buttons tagged 1000 + i.
struct BottomBar {
    engine::Sprite* subPanel = nullptr;
    engine::Sprite* bar = nullptr;
    engine::Sprite* shareFrame = nullptr;
    MenuPanel* buttonRow = nullptr;

    // buttons[1..count] receive the items; their pictures are buttonPattern with i, both states alike.
    static BottomBar build(engine::Node* parent, const char* buttonPattern, int count, float gap,
                           const engine::MenuItem::Callback& onButton, engine::ImageMenuItem** buttons);
};
