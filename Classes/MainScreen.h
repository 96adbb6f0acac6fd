/*
 * Declares a scene layer that is handed out by counted reference, either on its own or inside a
 * scene. Its nodes are reachable through public plain pointers that start null and keep nothing
 * alive, while the scene prepared ahead of time is held by a counted reference.
 */
#pragma once

#include "engine/events/Listener.h"
#include "engine/fx/SkeletonNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The title screen: animated title, pumpkins, the character, play and more.
class MainScreen : public engine::Layer {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainScreen> create();

    void GotoPlay();
    void GotoMore();
    void GotoAlbum();
    void Character_idel();
    void setTouchOn();
    void setTouchOff();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(int keyCode);

    engine::Vec2 touchPoint;
    // From here to the last of the public pointers, each is usable only once set and only while
    // something else, such as a parent node, holds the object.
    engine::TouchListener* touchListener = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* rightPumpkin = nullptr;
    engine::Sprite* leftPumpkin = nullptr;
    engine::Sprite* titlePart1 = nullptr;
    engine::Sprite* titlePart2 = nullptr;
    engine::Sprite* titlePart3 = nullptr;
    engine::Sprite* titlePart4 = nullptr;
    engine::Sprite* playPumpkin = nullptr;
    engine::Sprite* playLabel = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::Sprite* albumButton = nullptr;
    engine::Sprite* panel = nullptr;
    engine::SkeletonNode* character = nullptr;

  protected:
    // Being protected, this keeps outside code from deleting the layer or placing it on the stack,
    // so its lifetime follows the reference count.
    ~MainScreen() override = default;
    bool init() override;

  private:
    void storeTouchPoint(engine::Touch* touch);
    void queueIdleAnimations();
    void buildTitle();
    void buildPumpkins();
    void buildCharacter();
    void buildButtons();
    void startPumpkinSlideIn();
    void resetGameState();
    void reactToTitleTap();
    // Builds the hands view while play's press plays out, so that the frame that shows it only draws it.
    void prepareHandsView();

    float fitX_ = 1.0f;
    float fitY_ = 1.0f;
    // Empty until a scene is prepared; the counted reference keeps that scene alive while nothing
    // else holds it.
    engine::RefPtr<engine::Scene> preparedHandsView_;
};
