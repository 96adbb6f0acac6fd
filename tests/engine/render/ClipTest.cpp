// Renderer::setClip: quads queued while a clip is on land only inside it, per target, in draw order.
#include "RenderFixture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::BlendFunc;
using engine::Rect;
using engine::RenderTexture;
using engine::Sprite;

// Sets or clears the clip where it stands in the draw order.
class ClipSwitch : public engine::Node {
  public:
    // The area is used only when `on` is true; a node that clears the clip can leave it at its
    // default.
    static engine::RefPtr<ClipSwitch> create(bool on, Rect area = Rect()) {
        engine::RefPtr<ClipSwitch> node(new ClipSwitch());
        node->on_ = on;
        node->area_ = area;
        return node;
    }
    // Runs when the scene's drawing reaches this node, so its z order among its siblings decides
    // which quads are queued before the switch and which after.
    void draw(engine::Renderer* renderer, const engine::AffineTransform&) override {
        if (on_) {
            renderer->setClip(area_);
        } else {
            renderer->clearClip();
        }
        // Asked after the switch, so the answer belongs to the new state. The probe lies inside
        // the 768x1024 window but outside a small clip such as (100, 200, 50, 60), so it tells the
        // two states apart.
        seenDrawable = renderer->mayShow(Rect(700, 20, 10, 10));
    }
    bool seenDrawable = false;

  private:
    bool on_ = false;
    Rect area_;
};

// A full-window sprite of one colour.
engine::RefPtr<Sprite> cover(const char* name) {
    auto sprite = Sprite::create(name);
    sprite->setAnchorPoint(Vec2(0, 0));
    // Counts on an 8x8 picture: 8 * 96 = 768 across and 8 * 128 = 1024 up. With the anchor at the
    // corner, the sprite fills the window from (0, 0) without being positioned.
    sprite->setScale(768.0f / 8.0f, 1024.0f / 8.0f);
    return sprite;
}

// Supplies the single-colour pictures for these tests. Their size of 8 is the divisor in cover(),
// so the two have to change together.
class ClipTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePicture("red.png", solidPicture(8, 8, kRed));
        writePicture("green.png", solidPicture(8, 8, kGreen));
        writePicture("blue.png", solidPicture(8, 8, kBlue));
    }
};

TEST_F(ClipTest, QuadsBetweenSetAndClearLandOnlyInsideTheClipAndLaterOnesEverywhere) {
    engine::Scene* scene = runScene();
    scene->addChild(cover("red.png"), 0);
    auto on = ClipSwitch::create(true, Rect(100, 200, 50, 60));
    scene->addChild(on, 1);
    scene->addChild(cover("green.png"), 2);
    auto off = ClipSwitch::create(false);
    scene->addChild(off, 3);
    // Left at its own 8x8 size, it covers the sample at (4, 4), which lies well outside the clip
    // at (100, 200) and so shows blue only if the clip was cleared.
    auto corner = Sprite::create("blue.png");
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setPosition(0, 0);
    scene->addChild(corner, 4);

    const Frame frame = drawFrame();
    // The clip starts at (100, 200) and ends before x = 100 + 50 = 150 and y = 200 + 60 = 260. So
    // (100, 200) and (149, 259) are its extreme corners inside, and the four red samples each sit
    // just past one edge.
    EXPECT_THAT(frame.at({100, 200}), IsColor(kGreen, 0));
    EXPECT_THAT(frame.at({149, 259}), IsColor(kGreen, 0));
    EXPECT_THAT(frame.at({99, 230}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({150, 230}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({120, 199}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({120, 260}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({4, 4}), IsColor(kBlue, 0)) << "after clearClip the whole target again";
    // The clip counts for what may show.
    EXPECT_FALSE(on->seenDrawable);
    EXPECT_TRUE(off->seenDrawable);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(ClipTest, ACoveringOpaqueQuadInsideAClipHidesNothingOutsideIt) {
    // The red cover alone would be dropped under a later opaque cover; clipped, the green one is not
    // a cover, and the red stays outside the clip.
    engine::Scene* scene = runScene();
    scene->addChild(cover("red.png"), 0);
    scene->addChild(ClipSwitch::create(true, Rect(10, 10, 20, 20)), 1);
    scene->addChild(cover("green.png"), 2);
    scene->addChild(ClipSwitch::create(false), 3);

    renderer()->setMeasureFill(true);
    const Frame frame = drawFrame();
    renderer()->setMeasureFill(false);
    EXPECT_THAT(frame.at({5, 5}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({400, 500}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({15, 15}), IsColor(kGreen, 0));
    EXPECT_TRUE(renderer()->lastFrameSkippedClear()) << "the red cover, unclipped, still hides the clear";
    // The clipped cover fills only its clip.
    EXPECT_DOUBLE_EQ(renderer()->getFilledPixels(), 768.0 * 1024.0 + 20.0 * 20.0);
}

TEST_F(ClipTest, TheClipRoundsOutToWholePixelsAndAScaledFrameScalesIt) {
    view->setDesignSize(384, 512);  // two pixels per unit
    engine::Scene* scene = runScene();
    auto red = cover("red.png");
    // cover() scales for a window 768 by 1024 units large; here the window is 384 by 512 units, so
    // the factors become 48 and 64.
    red->setScale(384.0f / 8.0f, 512.0f / 8.0f);
    scene->addChild(red, 0);
    scene->addChild(ClipSwitch::create(true, Rect(10.3f, 20.3f, 5.2f, 5.2f)), 1);
    auto green = cover("green.png");
    green->setScale(384.0f / 8.0f, 512.0f / 8.0f);
    scene->addChild(green, 2);
    scene->addChild(ClipSwitch::create(false), 3);

    const Frame frame = drawFrame();
    // In pixels 20.6 .. 31.0 across and 40.6 .. 51.0 up: pixels 20 to 30 and 40 to 50.
    const auto pixelUp = [&](int x, int yFromBottom) {
        // Frame rows count from the top while the clip's y counts from the bottom, so the row is
        // turned over: in a frame 1024 high, 40 from the bottom is row 983.
        return frame.pixel(x, frame.height - 1 - yFromBottom);
    };
    EXPECT_THAT(pixelUp(20, 40), IsColor(kGreen, 0));
    EXPECT_THAT(pixelUp(30, 50), IsColor(kGreen, 0));
    // These four lie one pixel beyond the left, right, bottom and top edges, so rounding out by a
    // pixel too many fails here, as rounding inwards fails at the two corners above.
    EXPECT_THAT(pixelUp(19, 45), IsColor(kRed, 0));
    EXPECT_THAT(pixelUp(31, 45), IsColor(kRed, 0));
    EXPECT_THAT(pixelUp(25, 39), IsColor(kRed, 0));
    EXPECT_THAT(pixelUp(25, 51), IsColor(kRed, 0));
}

TEST_F(ClipTest, ARenderTextureBegunInsideAClipIsUnclippedAndClearedWholeAndTheClipComesBack) {
    engine::Scene* scene = runScene();
    auto canvas = RenderTexture::create(64, 64);
    auto fill = cover("blue.png");
    // Replaces the window scale from cover(): 8 * 8 = 64, exactly the canvas's size, so only the
    // clip can keep blue off its right half.
    fill->setScale(8, 8);

    renderer()->setClip(Rect(0, 0, 10, 10));
    Rect area;
    ASSERT_TRUE(renderer()->getClip(area));
    EXPECT_EQ(area, Rect(0, 0, 10, 10));
    canvas->begin();
    EXPECT_FALSE(renderer()->getClip(area)) << "a render texture starts unclipped";
    // Belongs to the canvas alone. It is not cleared before end(), which has to bring back the
    // outer clip by itself.
    renderer()->setClip(Rect(0, 0, 32, 64));
    canvas->clear(1, 0, 0, 1);  // the whole texture, whatever its clip
    canvas->drawNode(fill);     // the left half only
    canvas->end();
    EXPECT_TRUE(renderer()->getClip(area));
    EXPECT_EQ(area, Rect(0, 0, 10, 10)) << "the frame's clip is back";
    renderer()->clearClip();

    const Image pixels = canvas->readPixels();
    // Columns 0 to 31 are inside the canvas's clip, so 31 is the last blue one and 32 the first
    // red one. Red there also shows that clear() reached past the clip.
    EXPECT_THAT(texel(pixels, 10, 10), IsColor(kBlue, 0));
    EXPECT_THAT(texel(pixels, 31, 63), IsColor(kBlue, 0));
    EXPECT_THAT(texel(pixels, 32, 10), IsColor(kRed, 0));
    EXPECT_THAT(texel(pixels, 63, 63), IsColor(kRed, 0));

    // Nor does the frame keep a clip from one frame to the next.
    scene->addChild(cover("green.png"), 0);
    // Left set on purpose when the frame starts: if it lasted, green would reach a single pixel
    // and (400, 500) would not show it.
    renderer()->setClip(Rect(0, 0, 1, 1));
    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({400, 500}), IsColor(kGreen, 0));
    EXPECT_FALSE(renderer()->getClip(area));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(ClipTest, SetsWithNothingDrawnBetweenFoldIntoTheLastAndDrawCallsStillBatchOutsideThem) {
    engine::Scene* scene = runScene();
    scene->addChild(cover("red.png"), 0);
    scene->addChild(ClipSwitch::create(true, Rect(0, 0, 10, 10)), 1);
    // No quad is queued since the previous set, so this clip replaces that one. The two areas do
    // not overlap, so intersecting them would leave green nowhere, and (105, 105) would stay red.
    scene->addChild(ClipSwitch::create(true, Rect(100, 100, 10, 10)), 2);
    scene->addChild(cover("green.png"), 3);
    scene->addChild(ClipSwitch::create(false), 4);
    // A clip over the whole window, set and cleared with nothing drawn between, must not add a
    // draw call.
    scene->addChild(ClipSwitch::create(true, Rect(0, 0, 768, 1024)), 5);
    scene->addChild(ClipSwitch::create(false), 6);

    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({5, 5}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({105, 105}), IsColor(kGreen, 0));
    // One draw for the red cover and one for the clipped green; the five switches add none of
    // their own.
    EXPECT_EQ(renderer()->getDrawCallCount(), 2u);
}

}  // namespace
}  // namespace rendertest
