#pragma once

#include "engine/Application.h"

// The game's application object: launch, background and foreground.
class GameDelegate : public engine::Application {
  public:
    GameDelegate();
    ~GameDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

namespace game {
// The screen class of a window W x H in pixels: true for tall screens (short-to-long ratio <= 0.7).
bool classifyTallScreen(float width, float height);
}  // namespace game
