/*
 * Sets everything going in init: the picture is added, the title's pictures start to decode, the
 * scene change is scheduled and the layer is registered for touches and keys. The timer alone then
 * moves the game on, through OpenLevel. Touches do no more than record their place and log it at
 * the end, so a tap does not cut the wait short.
 */
#include "SplashScreen.h"

#include "GameState.h"
#include "MainScreen.h"
#include "ScreenPictures.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/events/InputDispatcher.h"
#include "engine/render/Textures.h"

using engine::Director;
using engine::RefPtr;

RefPtr<engine::Scene> SplashScreen::createScene() {
    return game::sceneWith<SplashScreen>();
}

// The layer is held by a RefPtr before init runs, so a failed init returns null and the layer is
// released on the way out.
RefPtr<SplashScreen> SplashScreen::create() {
    RefPtr<SplashScreen> layer(new SplashScreen());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;

    const engine::Size win = Director::getInstance()->getDesignSize();
    auto picture = engine::Sprite::create(kPicture);
    picture->setPosition(win.width / 2, win.height / 2);
    splashPicture = picture;
    addChild(picture);

    // The title comes in a second and a half: its pictures decode meanwhile.
    engine::Textures::getInstance()->prefetch(game::titlePictures());
    scheduleOnce([this](float) { OpenLevel(); }, 1.5f, "OpenLevel");

    touchListener = game::listenToTouches(this);
    game::listenToKeys(this);
    return true;
}

void SplashScreen::OpenLevel() {
    Director::getInstance()->replaceScene(MainScreen::createScene());
}

// Needs init to have succeeded, since touchListener is null before that.
void SplashScreen::setTouchOn() {
    touchListener->setEnabled(true);
}
void SplashScreen::setTouchOff() {
    touchListener->setEnabled(false);
}

void SplashScreen::storeTouchPoint(engine::Touch* touch) {
    touchPoint = game::touchPointIn(this, touch);
}

bool SplashScreen::onTouchBegan(engine::Touch* touch) {
    storeTouchPoint(touch);
    return true;
}

void SplashScreen::onTouchMoved(engine::Touch* touch) {
    storeTouchPoint(touch);
}

void SplashScreen::onTouchEnded(engine::Touch* touch) {
    storeTouchPoint(touch);
    ENGINE_LOGD(game::kLogTag, "Vec2(%0.2f,%0.2f)", touchPoint.x, touchPoint.y);
}

void SplashScreen::onKeyReleased(int keyCode) {
    (void)keyCode;
}
