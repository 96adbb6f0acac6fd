#include "FullView.h"

#include "GameState.h"
#include "MainScreen.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

using namespace engine;

RefPtr<Scene> FullView::createScene() {
    return game::sceneWith<FullView>();
}

RefPtr<FullView> FullView::create() {
    RefPtr<FullView> layer(new FullView());
    if (!layer->init()) return nullptr;
    return layer;
}

bool FullView::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();

    auto bg = Sprite::create(game::numbered("Game_Bg_%d.png", Background_No));
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    backgroundSprite = bg;

    auto hand = Sprite::create(game::numbered("MainHand_%d.png", Skin_No));
    hand->setPosition(120.43f, 346.27f);
    addChild(hand);
    leftHandSprite = hand;

    // The left hand's fingers: nail, shine over it, ring.
    struct Finger {
        Vec2 nailPosition;
        float nailScale;
        float nailRotation;
        Vec2 ringPosition;
        float ringScale;
        float ringRotation;
    };
    const Finger fingers[] = {
        {{597.65f, 380.72f}, 0.2f, 60.0f, {482.84f, 329.3f}, 1.13f, 30.0f},
        {{600.14f, 741.12f}, 0.23f, 35.0f, {478.85f, 572.4f}, 1.0f, 0.0f},
        {{532.76f, 839.96f}, 0.23f, 26.0f, {397.48f, 609.34f}, 1.0f, -4.5f},
        {{426.43f, 840.46f}, 0.23f, 28.0f, {323.11f, 632.8f}, 0.9f, -8.7f},
        {{284.66f, 779.06f}, 0.18f, 18.0f, {233.25f, 628.81f}, 0.81f, -20.0f},
    };
    for (const Finger& f : fingers) {
        for (const char* pattern : {"BigNail_%d.png", "Nail_Shining_%d.png"}) {
            auto nail = Sprite::create(game::numbered(pattern, Left_Nail_No));
            nail->setAnchorPoint(Vec2(0.5f, 0.0f));
            nail->setScale(f.nailScale);
            nail->setRotation(f.nailRotation);
            nail->setPosition(f.nailPosition);
            addChild(nail, pattern[0] == 'B' ? 0 : 3);
        }
        auto ring = Sprite::create("Main_Ring_1.png");
        ring->setScale(f.ringScale);
        ring->setPosition(f.ringPosition);
        ring->setRotation(f.ringRotation);
        addChild(ring);
    }

    game::listenToKeys(this);
    return true;
}

void FullView::onKeyReleased(int keyCode) {
    if (keyCode == kKeyBack) Director::getInstance()->replaceScene(MainScreen::createScene());
}
