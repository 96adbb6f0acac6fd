#pragma once

#include "engine/Layer.h"
#include "engine/Listener.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

// The hands view. For now it shows the background and the left hand with its nails and rings; the
// back key returns to the title.
class FullView : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<FullView> create();

    void onKeyReleased(int keyCode);

    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* leftHandSprite = nullptr;

  protected:
    ~FullView() override = default;
    bool init() override;
};
