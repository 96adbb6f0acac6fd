// The picture names of prints and cliparts go through the settings store and come back as file names:
// a tampered store must not make the game open anything outside the asset directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FullView.h"
#include "GameHarness.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

// Centre of a node's bounding box in the world, where a finger would press it.
engine::Vec2 pressPoint(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->nodeToWorld({box.getMidX(), box.getMidY()});
}

std::string refusal(const std::string& name) {
    return "Files: refused asset name \"" + name + "\": must be relative and without \"..\"";
}

class TamperedRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        HarnessOptions options;
        options.withGL = false;  // names and files only; nothing here needs pixels
        harness = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(harness->launch());
        harness->wait(1.5);  // splash
        auto* title = harness->runningLayer<MainScreen>();
        ASSERT_NE(title, nullptr);
        harness->wait(3.0);  // the play button has arrived
        harness->tap(pressPoint(title->playPumpkin));
        harness->wait(1.0);
        view = harness->runningLayer<FullView>();
        ASSERT_NE(view, nullptr);
        editor = view->editorLayer;
        ASSERT_NE(editor, nullptr);
    }

    void openNail(int finger) {
        harness->tap(pressPoint(view->leftNailSprites[finger]));
        harness->frames(1);  // built in the tap's frame, shown in the next
        ASSERT_TRUE(view->isEditorOpen());
        harness->wait(0.5);
    }
    void tapAndSettle(const engine::Node* node) {
        harness->tap(pressPoint(node));
        harness->wait(1.0);
    }
    engine::Sprite* placed(int tag) const {
        return dynamic_cast<engine::Sprite*>(editor->getChildByTag(tag));
    }

    std::unique_ptr<GameHarness> harness;
    FullView* view = nullptr;
    MainPlayarea* editor = nullptr;
};

TEST_F(TamperedRegistry, NamesOutsideTheAssetDirectoryAreRefusedAndShowThePlaceholder) {
    // A real picture outside the asset directory: opening it would show its 7 x 5 pixels.
    const fs::path outside = fs::path(harness->writableDir()) / "outside.png";
    ASSERT_TRUE(engine::savePng(outside.string(), std::vector<uint8_t>(7 * 5 * 4, 200), 7, 5));
    const std::string upAndOver = fs::relative(outside, fs::absolute(GLIMMORA_ASSET_DIR)).string();
    ASSERT_EQ(upAndOver.rfind("..", 0), 0u) << upAndOver;

    struct Case {
        std::string name;
        bool refused;  // else not found
    };
    const std::vector<Case> cases = {
        {"/etc/passwd", true},
        {"../../x.png", true},
        {outside.string(), true},
        {upAndOver, true},
        {"Main_Print_2.png/../../outside.png", true},
        {"./../" + outside.filename().string(), true},
        {"", false},
        {"no_such_picture.png", false},
    };
    const int n = static_cast<int>(cases.size());
    for (const Case& c : cases) {
        if (c.refused) harness->expectError(refusal(c.name));
    }
    harness->expectError("cannot load picture");

    openNail(3);
    const int finger = LastFinger;
    // n prints on the nail, then n gems.
    tapAndSettle(editor->mainButtons[4]);
    tapAndSettle(editor->printShapeItems[2]);
    tapAndSettle(editor->printColourItems[3]);
    for (int k = 0; k < n; ++k) harness->tap(pressPoint(editor->shineSprite) + engine::Vec2(0, 4.0f * k));
    tapAndSettle(editor->mainButtons[6]);
    for (int k = 0; k < n; ++k) harness->tap(pressPoint(editor->diamondItems[2]));
    ASSERT_EQ(editor->nextPrintTag, MainPlayarea::kFirstPrintTag + n);
    ASSERT_EQ(editor->nextClipartTag, MainPlayarea::kFirstClipartTag + n);

    auto* store = engine::SettingsStore::getInstance();
    for (int k = 0; k < n; ++k) {
        store->setString(game::stampKey(MainPlayarea::kFirstPrintTag + k), cases[k].name);
        store->setString(game::clipartKey(MainPlayarea::kFirstClipartTag + k), cases[k].name);
    }
    store->flush();

    harness->keyBack();  // the capture reads the names back into the nail's record
    harness->frames(1);  // and the editor goes in the frame after
    ASSERT_FALSE(view->isEditorOpen());
    const DesignRecord& saved = editor->record(1, finger);
    ASSERT_EQ(saved.printNames.size(), cases.size());
    ASSERT_EQ(saved.clipartNames.size(), cases.size());
    EXPECT_EQ(saved.printNames[0], "/etc/passwd");

    harness->wait(0.5);
    openNail(finger);  // rebuilt from the record: sprites made from the tampered names
    for (int k = 0; k < n; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE("name \"" + c.name + "\"");
        for (int tag : {MainPlayarea::kFirstPrintTag + k, MainPlayarea::kFirstClipartTag + k}) {
            engine::Sprite* sprite = placed(tag);
            ASSERT_NE(sprite, nullptr) << "tag " << tag;
            ASSERT_NE(sprite->getTexture(), nullptr);
            EXPECT_TRUE(sprite->getTexture()->isPlaceholder()) << "tag " << tag;
        }
        if (c.refused) {
            EXPECT_TRUE(harness->logContains(refusal(c.name)));
        }
        // The file was never read: a read one that is no picture would fail to decode instead.
        const std::string loadError = "cannot load picture \"" + c.name + "\": ";
        for (const auto& line : harness->logLines()) {
            if (line.message.rfind(loadError, 0) != 0) continue;
            EXPECT_EQ(line.message, loadError + "file not found; showing a placeholder");
        }
    }

    // The game goes on: the nail closes with a capture and a fresh print goes down under a good name.
    harness->keyBack();
    EXPECT_FALSE(view->isEditorOpen());
    openNail(finger);
    EXPECT_EQ(editor->nextPrintTag, MainPlayarea::kFirstPrintTag + n);
}

TEST_F(TamperedRegistry, AGoodNameSwappedInIsLoadedSoTheChecksCanTellThemApart) {
    openNail(2);
    const int finger = LastFinger;
    tapAndSettle(editor->mainButtons[6]);
    harness->tap(pressPoint(editor->diamondItems[2]));
    ASSERT_EQ(editor->nextClipartTag, MainPlayarea::kFirstClipartTag + 1);
    auto* store = engine::SettingsStore::getInstance();
    store->setString(game::clipartKey(MainPlayarea::kFirstClipartTag), "Main_Diamond_5.png");
    store->flush();
    harness->keyBack();
    harness->wait(0.5);
    openNail(finger);
    engine::Sprite* gem = placed(MainPlayarea::kFirstClipartTag);
    ASSERT_NE(gem, nullptr);
    EXPECT_FALSE(gem->getTexture()->isPlaceholder());
    EXPECT_EQ(gem->getTexture(), engine::Sprite::create("Main_Diamond_5.png")->getTexture());
}

}  // namespace
}  // namespace glimmora::test
