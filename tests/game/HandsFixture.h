// The hands view and its nail editor, booted through the harness, with helpers that press what a
// player would press and read back pictures that live only on the GPU.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "FullView.h"
#include "GameHarness.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "MenuPanel.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/render/Textures.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/View.h"

namespace engine {
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace engine

namespace glimmora::test {

constexpr int kSplashFrames = 90;

inline size_t effectCount(const std::string& name) {
    size_t n = 0;
    for (const auto& r : engine::SoundEngine::getInstance()->getJournal()) {
        n += (r.request == "effect" && r.name == name) ? 1 : 0;
    }
    return n;
}

// Centre of a node's bounding box, in the world (design units), where a finger would press it.
inline engine::Vec2 pressPoint(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->nodeToWorld({box.getMidX(), box.getMidY()});
}

// The cached picture of that name: what a sprite made from the name shows.
inline engine::RefPtr<engine::Texture> picture(const std::string& name) {
    return engine::Textures::getInstance()->load(name);
}

inline bool shows(const engine::Sprite* sprite, const std::string& name) {
    const engine::RefPtr<engine::Texture> cached = picture(name);
    return sprite && sprite->getTexture() == cached;
}

inline bool store(const std::string& key) {
    return engine::SettingsStore::getInstance()->getBool(key, false);
}

// Read-back pixels, top row first as render textures give them, looked up from the bottom left.
struct Picture : engine::Image {
    engine::Rgba at(float x, float yFromBottom) const {
        const int ix = static_cast<int>(std::floor(x));
        const int iy = static_cast<int>(std::floor(yFromBottom));
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) return {0, 0, 0, 0};
        const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - iy) * width + ix) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    size_t countAlphaAbove(int alpha) const {
        size_t n = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] > alpha ? 1 : 0;
        return n;
    }
};

// The picture upright, copied as it is (no blending).
inline Picture readTexture(engine::Texture* texture) {
    if (!texture) return {};
    auto target = engine::RenderTexture::create(texture->getWidth(), texture->getHeight());
    auto sprite = engine::Sprite::fromTexture(texture);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setFlippedY(texture->isRenderTarget());
    sprite->setBlendFunc(engine::BlendFunc::opaque());
    target->begin();
    target->drawNode(sprite);
    target->end();
    return {target->readPixels()};
}

inline Picture readCanvas(engine::RenderTexture* canvas) {
    return {canvas->readPixels()};
}

using enginetest::near;

// The bare nail's colour in the middle of its picture, and the brush colour of "SimpleBrush_4.png".
inline constexpr engine::Rgba kBareNail{255, 238, 239, 255};
inline constexpr engine::Rgba kBrush4{250, 120, 60, 255};

// Where the editor shows the nail: BigNail pictures (240 x 400) stand on this point. Inside the
// outline: the middle of the nail; outside it but inside the picture's box: its top corners.
inline const engine::Vec2 kEditorNailBase{382.54f, 413.23f};
inline const engine::Vec2 kInsideNail{382.0f, 600.0f};
inline const engine::Vec2 kOutsideOutline{280.0f, 800.0f};

class HandsFixture : public ::testing::Test {
  protected:
    // Launches, lets the splash give way to the title (which resets the game-wide state) and puts a
    // new hands view in its place.
    void openHandsView(HarnessOptions options = {}) {
        launchToTitle(options);
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        adopt();
    }

    // As a player does: waits until the play button has arrived, presses it, waits for the change.
    void playThroughTitle(HarnessOptions options = {}) {
        launchToTitle(options);
        MainScreen* title = harness->runningLayer<MainScreen>();
        ASSERT_NE(title, nullptr);
        harness->wait(2.0);
        harness->tap(pressPoint(title->playPumpkin));
        harness->wait(0.5);
        adopt();
    }

    void launchToTitle(const HarnessOptions& options) {
        harness = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
    }

    void adopt() {
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }

    engine::Sprite* nail(bool left, int finger) const {
        return (left ? view->leftNailSprites : view->rightNailSprites)[finger];
    }

    // Taps a nail of the hand on screen and lets the frame after it draw.
    void tapNail(bool left, int finger) {
        harness->tap(pressPoint(nail(left, finger)));
        harness->frames(1);
    }

    // Taps a button and waits out its pulse, so the next tap on it counts.
    void tapButton(const engine::Node* button) {
        harness->tap(pressPoint(button));
        harness->wait(0.25);
    }

    // Main button n of the editor, then the time its panel takes to show.
    void openCategory(int n) {
        harness->tap(pressPoint(editor->mainButtons[n]));
        harness->wait(0.45);
    }

    void tapItem(const engine::Node* item) { harness->tap(pressPoint(item)); }

    // The touch in progress (id 0) is cancelled, as the platform does when it takes a touch away.
    void cancelTouch(const engine::Vec2& at) {
        auto* director = engine::Director::getInstance();
        director->getView()->queueTouch(engine::TouchPhase::Cancelled, 0, director->designToView(at));
        harness->frames(1);
    }

    std::unique_ptr<GameHarness> harness;
    FullView* view = nullptr;
    MainPlayarea* editor = nullptr;
};

}  // namespace glimmora::test
