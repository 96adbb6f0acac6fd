#pragma once

#include "engine/app/Application.h"

// The game's application object: launch, background and foreground.
class GameDelegate : public engine::Application {
  public:
    GameDelegate();
    ~GameDelegate() override;

    void chooseContextAttrs() override;
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;
};

namespace game {
// The screen class of a window W x H in pixels, taken before the design resolution is set. The ratio
// compared with 0.7 (at most 0.7 is tall) is H / W while H is below 768 in portrait or 1024 otherwise,
// and W / H from there up. So it is not simply the short side over the long one: 720 x 1280 and
// 1280 x 720 are tall, but a portrait window under 768 high or a landscape one 1024 or more high never
// is, whatever its shape, and a square one never is.
bool classifyTallScreen(float width, float height);
}  // namespace game
