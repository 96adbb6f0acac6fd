// A step in which nothing visible changed keeps the last frame; any change that shows draws again.
#include <functional>

#include "RenderFixture.h"
#include "engine/actions/Actions.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace rendertest {
namespace {

using engine::RefPtr;
using engine::Sprite;

// Steps a small scene frame by frame and asks the director after each step whether it drew or kept
// the last frame. SetUp builds a sprite on show, an invisible one with a child, and one that never
// joins the scene, then settles them. Tests make a change, usually through drawsAfter, and check
// the verdict of the single step that follows. Such a verdict means something only if the step
// before it was a kept one, so tests run extra frames between changes.
class KeptFrameTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePicture("red.png", solidPicture(40, 40, kRed));
        writePicture("green.png", solidPicture(40, 40, kGreen));
        scene = runScene();
        shown = Sprite::create("red.png");
        shown->setPosition(100, 100);
        scene->addChild(shown);
        hidden = Sprite::create("red.png");
        hidden->setPosition(200, 200);
        hidden->setVisible(false);
        scene->addChild(hidden);
        auto inside = Sprite::create("red.png");
        // `inside` goes out of scope with SetUp, so this raw pointer relies on `hidden` holding
        // its child; removing that child would leave it dangling.
        underHidden = inside.get();
        hidden->addChild(inside);
        detached = Sprite::create("red.png");
        drawFrame();
        drawFrame();
    }

    // Whether the step after the change drew.
    bool drawsAfter(const std::function<void()>& change) {
        // Exactly one step may follow the change: wasLastFrameDrawn speaks of the latest step, so
        // a second one would hide the draw.
        change();
        drawFrame();
        return director()->wasLastFrameDrawn();
    }

    engine::Scene* scene = nullptr;
    RefPtr<Sprite> shown;
    RefPtr<Sprite> hidden;
    Sprite* underHidden = nullptr;
    RefPtr<Sprite> detached;
};

TEST_F(KeptFrameTest, AStepWithoutChangesKeepsTheFrameAsDrawn) {
    const Frame drawn = drawFrame();
    const unsigned drawnFrames = director()->getDrawnFrames();
    const Frame kept = drawFrame();
    EXPECT_FALSE(director()->wasLastFrameDrawn());
    EXPECT_EQ(director()->getDrawnFrames(), drawnFrames);
    EXPECT_TRUE(kept.pixels == drawn.pixels);
    EXPECT_THAT(kept.at({100, 100}), IsColor(kRed, 0));
    // The counts are those of the frame on show.
    EXPECT_EQ(renderer()->getQuadCount(), 1u);

    // With skipping off, the second of two unchanged steps is checked, so a single draw set off by
    // the switch itself would not pass.
    director()->setIdleFrameSkip(false);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(director()->wasLastFrameDrawn());
}

TEST_F(KeptFrameTest, ChangesThatShowDrawAndChangesThatCannotShowDoNot) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool draws;
    };
    // Cases run in order on one scene, and each starts from what the earlier ones left. "moved to
    // where it is" repeats (110, 100) from the case before it, so nothing differs. The hidden node
    // is shown and then hidden again, so the later fade still acts on a node out of sight.
    // Reordering can change the expected values.
    const Case cases[] = {
        {"moved", [&] { shown->setPosition(110, 100); }, true},
        {"moved to where it is", [&] { shown->setPosition(110, 100); }, false},
        {"turned", [&] { shown->setRotation(10); }, true},
        {"scaled", [&] { shown->setScale(1.5f); }, true},
        {"faded", [&] { shown->setOpacity(100); }, true},
        {"tinted",
         [&] {
             shown->setColor({0, 255, 0});
         },
         true},
        {"flipped", [&] { shown->setFlippedX(true); }, true},
        {"picture swapped", [&] { shown->setTexture("green.png"); }, true},
        {"blend changed", [&] { shown->setBlendFunc(engine::BlendFunc::additive()); }, true},
        {"raised", [&] { shown->setLocalZOrder(3); }, true},
        {"child added", [&] { shown->addChild(Sprite::create("red.png")); }, true},
        {"children removed", [&] { shown->removeAllChildren(); }, true},
        {"hidden node moved", [&] { hidden->setPosition(300, 300); }, false},
        {"node under a hidden one faded", [&] { underHidden->setOpacity(10); }, false},
        {"node outside the scene moved", [&] { detached->setPosition(5, 5); }, false},
        {"hidden node shown", [&] { hidden->setVisible(true); }, true},
        {"shown node hidden", [&] { hidden->setVisible(false); }, true},
        {"the scene hidden", [&] { scene->setVisible(false); }, true},
        {"the scene shown", [&] { scene->setVisible(true); }, true},
        {"clear colour changed",
         [&] {
             renderer()->setClearColor({0, 0, 1, 1});
         },
         true},
        {"a touch",
         [&] {
             // No node changes here; the queued touch alone is expected to make the step draw.
             view->queueTouch(engine::TouchPhase::Began, 0, {5, 5});
         },
         true},
        {"a touch ending",
         [&] {
             view->queueTouch(engine::TouchPhase::Ended, 0, {5, 5});
         },
         true},
        {"an action that fades a hidden node", [&] { hidden->runAction(engine::FadeOut::create(0.01f)); },
         false},
        {"an action that moves a shown node",
         [&] {
             // The action must be over within the two settling steps below, or the kept-frame
             // check after them would fail; hence 0.01 seconds.
             shown->runAction(engine::MoveBy::create(0.01f, {5, 0}));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawsAfter(c.change), c.draws);
        // Whatever drew settles: the next step keeps the frame again.
        drawFrame();
        // The first step may still draw, as an action finishes; only this second one has to be
        // kept.
        drawFrame();
        EXPECT_FALSE(director()->wasLastFrameDrawn());
    }
}

TEST_F(KeptFrameTest, DrawingIntoAPictureOnShowDrawsTheFrameAgain) {
    auto canvas = engine::RenderTexture::create(64, 64);
    canvas->setPosition(400, 400);
    scene->addChild(canvas);
    drawFrame();
    drawFrame();
    ASSERT_FALSE(director()->wasLastFrameDrawn());

    // As a brush does from a touch handler: the frame must show the new paint.
    auto dab = Sprite::create("green.png");
    // The centre of the 64 by 64 canvas, which stands at (400, 400) in the scene, where the pixel
    // is read below.
    dab->setPosition(32, 32);
    canvas->begin();
    canvas->drawNode(dab.get());
    canvas->end();
    const Frame frame = drawFrame();
    EXPECT_TRUE(director()->wasLastFrameDrawn());
    EXPECT_THAT(frame.at({400, 400}), IsColor(kGreen, 0));

    // Also when the work was already drawn by a read-back before the step.
    canvas->begin();
    // `shown` stands at (100, 100), beyond the 64 by 64 canvas, so the draw expected below follows
    // from work done on the canvas, not from paint that shows.
    canvas->drawNode(shown.get());
    canvas->end();
    canvas->readPixels();
    EXPECT_TRUE(drawsAfter([] {}));
}

TEST_F(KeptFrameTest, LabelsAndTheStatisticsCornerDraw) {
    std::filesystem::copy_file(std::filesystem::path(GLIMMORA_ASSET_DIR) / "font64.ttf",
                               root() / "assets" / "font64.ttf");
    auto label = engine::Label::create("one", "font64.ttf", 20);
    ASSERT_TRUE(label);
    // A label without width would show nothing, and the text change below would prove nothing.
    ASSERT_GT(label->getContentSize().width, 0);
    label->setPosition(300, 300);
    scene->addChild(label);
    drawFrame();
    drawFrame();
    EXPECT_TRUE(drawsAfter([&] { label->setText("two"); }));
    drawFrame();
    // The corner shows the time of each frame, so every frame is drawn while it is on.
    director()->setStatsShown(true);
    for (int i = 0; i < 3; ++i) {
        drawFrame();
        EXPECT_TRUE(director()->wasLastFrameDrawn());
    }
    director()->setStatsShown(false);
    // One more draw is needed to take the corner off the picture; the step after it is kept.
    EXPECT_TRUE(drawsAfter([] {}));
    EXPECT_FALSE(drawsAfter([] {}));
}

}  // namespace
}  // namespace rendertest
