/*
 * Declares a layer to be made through create or createScene, which run the protected init; its
 * touch handlers share touchPoint.
 */
#pragma once

#include "engine/events/Listener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The first scene: one full-screen picture for 1.5 s, then the title screen.
class SplashScreen : public engine::Layer {
  public:
    static constexpr const char* kPicture = "SplashIPAD.png";

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<SplashScreen> create();

    void OpenLevel();
    void setTouchOn();
    void setTouchOff();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(int keyCode);

    engine::Vec2 touchPoint;
    // Null until init registers the layer; setTouchOn and setTouchOff use it unchecked.
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* splashPicture = nullptr;

  protected:
    // Protected, so the layer cannot live on the stack or be deleted directly from outside.
    ~SplashScreen() override = default;
    bool init() override;

  private:
    void storeTouchPoint(engine::Touch* touch);
};
