#include "FullView.h"

#include <utility>

#include "GameState.h"
#include "HandLayout.h"
#include "MainScreen.h"
#include "engine/Director.h"
#include "engine/InputDispatcher.h"

using namespace engine;

namespace {
Vec2 point(const glimmora::layout::Vec2& p) {
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}
}  // namespace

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
    hand->setPosition(point(glimmora::layout::kLeftHand));
    addChild(hand);
    leftHandSprite = hand;

    // The left hand's fingers: nail, shine over it, ring.
    for (const glimmora::layout::FingerPlacement& f : glimmora::layout::kLeftFingers) {
        // The shine draws above the nail.
        for (const auto& [pattern, z] :
             {std::pair{"BigNail_%d.png", 0}, std::pair{"Nail_Shining_%d.png", 3}}) {
            auto nail = Sprite::create(game::numbered(pattern, Left_Nail_No));
            nail->setAnchorPoint(Vec2(0.5f, 0.0f));
            nail->setScale(static_cast<float>(f.nailScale));
            nail->setRotation(static_cast<float>(f.nailRotation));
            nail->setPosition(point(f.nail));
            addChild(nail, z);
        }
        auto ring = Sprite::create("Main_Ring_1.png");
        ring->setScale(static_cast<float>(f.ringScale));
        ring->setPosition(point(f.ring));
        ring->setRotation(static_cast<float>(f.ringRotation));
        addChild(ring);
    }

    game::listenToKeys(this);
    return true;
}

void FullView::onKeyReleased(int keyCode) {
    if (keyCode == kKeyBack) Director::getInstance()->replaceScene(MainScreen::createScene());
}
