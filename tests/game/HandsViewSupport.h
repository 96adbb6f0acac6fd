// A hands view booted through the harness, and the moves a player makes on it: categories and
// thumbnails, nails opened and painted in the editor, the dialog answered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FullView.h"
#include "GameHarness.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/render/Textures.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"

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

// Whether a sprite (or an item's image sprite) shows the cached picture of that name.
inline bool shows(const engine::Node* node, const std::string& picture) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    const engine::RefPtr<engine::Texture> cached = engine::Textures::getInstance()->find(picture);
    return sprite && cached && sprite->getTexture() == cached;
}

inline bool storedFlag(const std::string& key) {
    return engine::SettingsStore::getInstance()->getBool(key, false);
}

class HandsViewTest : public ::testing::Test {
  protected:
    // Launch, splash, then a fresh hands view in place of the title screen.
    void open(HarnessOptions options = {}) {
        // The switches hold their process-start values at a launch; earlier tests of this process
        // may have turned them off.
        isSoundOnOff = true;
        isMusicOnOff = true;
        harness = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
        engine::Director::getInstance()->replaceScene(FullView::createScene());
        harness->frames(1);
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }

    void press(const engine::Node* node) { harness->tap(pressPoint(node)); }

    // A category button, then long enough for its strip to show.
    void openCategory(int i) {
        press(view->categoryButtons[i]);
        harness->wait(0.5);
    }
    // A thumbnail or a side button, then past its pulse.
    void choose(const engine::Node* node) {
        press(node);
        harness->wait(0.25);
    }
    void switchHand() { choose(view->handSwitchButton); }

    engine::Sprite* nailOf(bool left, int f) const {
        return (left ? view->leftNailSprites : view->rightNailSprites)[f];
    }
    engine::Sprite* shineOf(bool left, int f) const {
        return (left ? view->leftShineSprites : view->rightShineSprites)[f];
    }

    // Taps nail f of the shown hand; the editor opens on it.
    void openNail(int f) {
        harness->tap(pressPoint(nailOf(isLeftOrRightHand, f)));
        ASSERT_TRUE(view->isEditorOpen());
        ASSERT_EQ(LastFinger, f);
        harness->wait(0.1);
    }

    // In the editor: a category of the tool bar, then long enough for its panel to show.
    void openTool(int category) {
        press(editor->mainButtons[category]);
        harness->wait(0.6);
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
    // The hand-switch button in the editor: the design goes onto the hand.
    void closeNail() {
        choose(view->handSwitchButton);
        ASSERT_FALSE(view->isEditorOpen());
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

    std::unique_ptr<GameHarness> harness;
    FullView* view = nullptr;
    MainPlayarea* editor = nullptr;
};

}  // namespace glimmora::test
