// Frames in which nothing changed are kept instead of drawn again. The same play, from the same seed,
// with that on and with every frame drawn, must give the same screenshots byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullView.h"
#include "GameHarness.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/ui/MenuItem.h"
#include "engine/view/View.h"

namespace glimmora::test {
namespace {

using engine::Vec2;

struct Shot {
    std::string name;
    std::vector<uint8_t> pixels;
};

struct Play {
    std::vector<Shot> shots;
    unsigned frames = 0;
    unsigned drawn = 0;
    // Frames kept during the stretches in which the player only looks.
    unsigned keptWhileLooking = 0;
};

// Where a node's bounding box is centred, in design units.
Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const Vec2 middle(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->nodeToWorld(middle) : middle;
}

class Player {
  public:
    explicit Player(bool keepIdleFrames) {
        ok_ = game_.launch();
        engine::Director::getInstance()->setIdleFrameSkip(keepIdleFrames);
    }
    bool ok() const { return ok_; }
    GameHarness& game() { return game_; }

    void shot(const std::string& name) {
        play_.shots.push_back({name, engine::Director::getInstance()->getView()->readPixels().pixels});
    }
    // Waits without touching, counting the frames that were kept rather than drawn.
    void look(double seconds) {
        auto* director = engine::Director::getInstance();
        const unsigned frames = director->getTotalFrames();
        const unsigned drawn = director->getDrawnFrames();
        game_.wait(seconds);
        play_.keptWhileLooking +=
            (director->getTotalFrames() - frames) - (director->getDrawnFrames() - drawn);
    }
    Play finish() {
        play_.frames = engine::Director::getInstance()->getTotalFrames();
        play_.drawn = engine::Director::getInstance()->getDrawnFrames();
        return play_;
    }

  private:
    GameHarness game_;
    Play play_;
    bool ok_ = false;
};

// Title, hands view, a nail opened, painted with a brush and with glitter, closed (the capture), the
// settings unfolded, with quiet stretches between.
Play playTour(bool keepIdleFrames) {
    Player p(keepIdleFrames);
    EXPECT_TRUE(p.ok());
    GameHarness& game = p.game();
    game.wait(0.5);
    p.shot("splash");
    game.wait(3.0);
    p.shot("title");
    game.tap(Vec2(587, 485));  // play
    game.wait(1.5);
    p.shot("hands");

    FullView* hands = game.runningLayer<FullView>();
    EXPECT_NE(hands, nullptr);
    if (!hands) return p.finish();
    game.tap(centreOf(hands->leftNailSprites[2]));
    game.wait(1.0);
    EXPECT_TRUE(hands->isEditorOpen());
    p.shot("editor");
    p.look(1.0);
    p.shot("editor-still");

    MainPlayarea* editor = hands->editorLayer;
    game.tap(centreOf(editor->mainButtons[1]));
    game.wait(1.0);
    game.tap(centreOf(editor->polish1Items[2]));
    game.wait(1.0);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kSimpleBrush);
    const Vec2 nail = centreOf(editor->nailSprite);
    game.drag(nail + Vec2(-60, -80), nail + Vec2(60, 80), 12);
    p.shot("brushed");
    p.look(1.0);
    p.shot("brushed-still");

    game.tap(centreOf(editor->mainButtons[3]));
    game.wait(1.0);
    game.tap(centreOf(editor->polish3Items[1]));
    game.wait(1.0);
    EXPECT_EQ(editor->toolMode, MainPlayarea::kGlitterBrush);
    game.down(nail + Vec2(40, -40));
    game.move(nail + Vec2(-40, 40));
    game.wait(0.3);
    p.shot("glitter");
    game.up(nail + Vec2(-40, 40));
    game.wait(1.0);

    game.keyBack();  // back to the hands, with the design captured onto the nail
    game.wait(1.0);
    EXPECT_FALSE(hands->isEditorOpen());
    p.shot("painted");
    p.look(2.0);
    p.shot("painted-still");

    game.tap(centreOf(hands->settingsButton));
    game.wait(1.5);
    p.shot("settings");
    p.look(1.0);
    p.shot("settings-still");
    return p.finish();
}

TEST(IdleFrames, KeptFramesGiveTheSameScreenshotsAsDrawingEveryFrame) {
    const Play everyFrame = playTour(false);
    const Play kept = playTour(true);

    EXPECT_EQ(everyFrame.drawn, everyFrame.frames);
    EXPECT_EQ(kept.frames, everyFrame.frames);
    // The quiet stretches were really kept, or this compares two full redraws.
    EXPECT_GT(kept.keptWhileLooking, 60u);
    EXPECT_LT(kept.drawn, kept.frames);

    ASSERT_EQ(kept.shots.size(), everyFrame.shots.size());
    for (size_t i = 0; i < kept.shots.size(); ++i) {
        SCOPED_TRACE(kept.shots[i].name);
        ASSERT_FALSE(kept.shots[i].pixels.empty());
        // EXPECT_TRUE rather than EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(kept.shots[i].pixels == everyFrame.shots[i].pixels);
    }
}

}  // namespace
}  // namespace glimmora::test
