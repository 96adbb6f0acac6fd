// The hands view and its nail editor, booted through the harness, with the moves a player makes on
// them (categories and thumbnails, nails opened and painted in the editor, the dialog answered) and
// helpers that read back pictures that live only on the GPU.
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

inline constexpr int kSplashFrames = 90;

inline size_t effectCount(const std::string& name) {
    size_t n = 0;
    for (const auto& r : engine::SoundEngine::getInstance()->getJournal()) {
        n += (r.request == "effect" && r.name == name) ? 1 : 0;
    }
    return n;
}

// The volume the last request of this kind ("effects-volume", "music-volume") left; -1 if none.
inline float lastVolume(const std::string& request) {
    float volume = -1.0f;
    for (const auto& r : engine::SoundEngine::getInstance()->getJournal()) {
        if (r.request == request) volume = r.volume;
    }
    return volume;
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

// Whether a sprite (or an item's image sprite) shows the cached picture of that name; a picture never
// loaded is shown by nothing.
inline bool shows(const engine::Node* node, const std::string& name) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    const engine::RefPtr<engine::Texture> cached = engine::Textures::getInstance()->find(name);
    return sprite && cached && sprite->getTexture() == cached;
}

inline bool storedFlag(const std::string& key) {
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

// The other hand gets a design mirrored about the enlarged nail's centre line, each picture flipped.
inline engine::Vec2 mirroredOnNail(const engine::Vec2& p) {
    return {2 * kEditorNailBase.x - p.x, p.y};
}
inline DesignRecord mirrored(const DesignRecord& r) {
    DesignRecord m = r;
    m.colourFlipped = !r.colourFlipped;
    m.patternFlipped = !r.patternFlipped;
    for (engine::Vec2& p : m.printPositions) p = mirroredOnNail(p);
    m.printFlipped.resize(r.printNames.size());
    for (size_t k = 0; k < m.printFlipped.size(); ++k) m.printFlipped[k] = !m.printFlipped[k];
    for (engine::Vec2& p : m.clipartPositions) p = mirroredOnNail(p);
    for (float& turn : m.clipartRotations) turn = -turn;
    m.clipartFlipped.resize(r.clipartNames.size());
    for (size_t k = 0; k < m.clipartFlipped.size(); ++k) m.clipartFlipped[k] = !m.clipartFlipped[k];
    return m;
}

// The picture mirrored left to right.
inline Picture mirroredPicture(const Picture& p) {
    Picture m = p;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                m.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + c] =
                    p.pixels[(static_cast<size_t>(y) * p.width + (p.width - 1 - x)) * 4 + c];
            }
        }
    }
    return m;
}

// Pixels that differ in any channel; every one when the sizes differ.
inline size_t changedPixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return a.pixels.size() / 4;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        const bool same = a.pixels[i] == b.pixels[i] && a.pixels[i + 1] == b.pixels[i + 1] &&
                          a.pixels[i + 2] == b.pixels[i + 2] && a.pixels[i + 3] == b.pixels[i + 3];
        n += same ? 0 : 1;
    }
    return n;
}

// How long a category press takes to play out. The panel or strip shows 0.4 s after it and the sub
// panel has risen by then, but in the editor the same press slides the brush column (and for the
// polish, print and pattern categories the clipart column) for 0.5 s, and a polish chosen while the
// brush column still moves leaves the brush sizes out of reach. A tenth more covers the frame steps.
inline constexpr double kCategoryOpens = 0.6;
// A tapped button pulses for 0.2 s and ignores taps meanwhile.
inline constexpr double kPulse = 0.25;

class HandsFixture : public ::testing::Test {
  protected:
    // Launches, lets the splash give way to the title (which resets the game-wide state) and puts a
    // new hands view in its place.
    void openHandsView(HarnessOptions options = {}) {
        launchToTitle(options);
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        harness->frames(1);
        adopt();
    }

    // As a player does: waits until the play button has arrived, presses it, waits for the change.
    void playThroughTitle(HarnessOptions options = {}) {
        launchToTitle(options);
        playFromTitle();
    }
    // The same from the title screen on show.
    void playFromTitle() {
        MainScreen* title = harness->runningLayer<MainScreen>();
        ASSERT_NE(title, nullptr);
        harness->wait(2.0);
        harness->tap(pressPoint(title->playPumpkin));
        harness->wait(0.5);
        adopt();
    }

    void launchToTitle(const HarnessOptions& options) {
        // The switches hold their process-start values at a launch; earlier tests of this process
        // may have turned them off.
        isSoundOnOff = true;
        isMusicOnOff = true;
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

    engine::Sprite* nail(bool left, int finger) const { return view->handMembers(left).nails[finger]; }
    engine::Sprite* shine(bool left, int finger) const { return view->handMembers(left).shines[finger]; }

    void press(const engine::Node* node) { harness->tap(pressPoint(node)); }
    // A thumbnail or a button, then past its pulse, so the next tap on it counts.
    void choose(const engine::Node* node) {
        press(node);
        harness->wait(kPulse);
    }
    void switchHand() { choose(view->handSwitchButton); }

    // A category button of the hands view, then until its strip shows.
    void openCategory(int i) {
        press(view->categoryButtons[i]);
        harness->wait(kCategoryOpens);
    }
    // A main button of the editor's tool bar, then until its panel shows and the columns rest.
    void openTool(int n) {
        press(editor->mainButtons[n]);
        harness->wait(kCategoryOpens);
    }

    // Taps a nail of the hand on screen and lets the frame after it draw.
    void tapNail(bool left, int finger) {
        press(nail(left, finger));
        harness->frames(1);
    }
    // Taps nail f of the shown hand; the editor opens on it.
    void openNail(int f) {
        press(nail(isLeftOrRightHand, f));
        harness->frames(1);  // built in the tap's frame, shown in the next
        ASSERT_TRUE(view->isEditorOpen());
        ASSERT_EQ(LastFinger, f);
        harness->wait(0.1);
    }
    // The hand-switch button in the editor: the design goes onto the hand.
    void closeNail() {
        choose(view->handSwitchButton);
        ASSERT_FALSE(view->isEditorOpen());
    }

    // Simple polish colour k, brushed over the middle of the nail.
    void paint(int k) {
        openTool(1);
        choose(editor->polish1Items[k]);
        harness->drag({330, 500}, {440, 620}, 12);
        harness->drag({440, 500}, {330, 620}, 12);
        openTool(1);  // closed again, so the tools are out of the way
    }
    // Print shape s in tint c, stamped at each point.
    void stamp(int s, int c, std::initializer_list<engine::Vec2> at) {
        openTool(4);
        choose(editor->printShapeItems[s]);
        choose(editor->printColourItems[c]);
        for (const engine::Vec2& p : at) harness->tap(p);
    }
    void addDiamond(int n) {
        openTool(6);
        choose(editor->diamondItems[n]);
    }

    bool dialogShown() const {
        return view->dialogYesMenu->isVisible() && view->dialogYesMenu->isEnabled() &&
               view->dialogLabel->isVisible();
    }
    void answer(bool yes) {
        ASSERT_TRUE(dialogShown());
        choose(yes ? view->dialogYesItem : view->dialogNoItem);
        ASSERT_FALSE(dialogShown());
    }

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
