/*
 * Draws small scenes through the renderer and checks how many draw calls a frame took and which
 * colours landed at chosen points. Most tests write their pictures first, hang sprites loaded by
 * name in the running scene, call drawFrame() and sample the frame it returns. Three small helper
 * nodes do what sprites cannot: change the colour mask between draws, note that mask, or hand the
 * renderer a huge block of quads. Because a node acts when it is drawn, its place among the
 * scene's children decides which sprites it affects.
 */
#include <sstream>

#include "RenderFixture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Sprite;

// Switches colour writes as the mask node does, in draw order.
class MaskSwitch : public engine::Node {
  public:
    static engine::RefPtr<MaskSwitch> create(bool alphaOnly) {
        engine::RefPtr<MaskSwitch> node(new MaskSwitch());
        node->alphaOnly_ = alphaOnly;
        return node;
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform&) override {
        // Alpha is written in both states; only red, green and blue are switched. With alphaOnly_
        // set the mask is {false, false, false, true}.
        renderer->setColorMask(engine::ColorMask{!alphaOnly_, !alphaOnly_, !alphaOnly_, true});
    }

  private:
    bool alphaOnly_ = false;
};

// Notes the colour mask in force where it draws.
class MaskProbe : public engine::Node {
  public:
    static engine::RefPtr<MaskProbe> create() { return engine::RefPtr<MaskProbe>(new MaskProbe()); }
    void draw(engine::Renderer* renderer, const engine::AffineTransform&) override {
        // Adds one entry per draw, so the length of seen also tells how many frames really drew
        // the node.
        seen.push_back(renderer->getColorMask());
    }

    std::vector<engine::ColorMask> seen;
};

// Queues its quads straight to the renderer, the last one over (100, 100).
class QuadField : public engine::Node {
  public:
    // The count must be at least 1, because draw() overwrites the last quad.
    static engine::RefPtr<QuadField> create(size_t count) {
        engine::RefPtr<QuadField> node(new QuadField());
        node->count_ = count;
        return node;
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform&) override {
        // An 8 by 8 square with its bottom left corner at (x, y). The second texture coordinate
        // runs from 1 at the bottom to 0 at the top.
        const auto square = [](float x, float y, Rgba color) {
            engine::Quad q;
            q.bottomLeft = {{x, y}, {0, 1}, color};
            q.bottomRight = {{x + 8, y}, {1, 1}, color};
            q.topLeft = {{x, y + 8}, {0, 0}, color};
            q.topRight = {{x + 8, y + 8}, {1, 0}, color};
            return q;
        };
        // All quads but the last lie on top of each other over 600..608 by 900..908, so one sample
        // at (604, 904) covers them. The last covers 96..104 both ways, and seeing it proves that
        // the end of the array was drawn.
        std::vector<engine::Quad> quads(count_, square(600, 900, kGreen));
        quads.back() = square(96, 96, kRed);
        renderer->drawQuads(nullptr, engine::BlendFunc::premultiplied(), quads.data(), quads.size());
    }

  private:
    size_t count_ = 0;
};

struct BatchCase {
    const char* name;
    // Draw order: A..D sprites of four pictures, "A+" additive, "m" alpha-only writes, "M" all channels.
    const char* sequence;
    unsigned drawCalls;
};

// GoogleTest finds this overload through the parameter's namespace, so it has to stay beside
// BatchCase. Failures then show the sequence instead of raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.sequence;
}

class BatchingTest : public RenderTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchingTest, DrawCallsFollowTextureBlendAndMaskChanges) {
    // All four pictures look alike, so the sequence alone decides how the draws group.
    for (const char* name : {"A", "B", "C", "D"}) {
        writePicture(std::string(name) + ".png", solidPicture(8, 8, kWhite));
    }
    engine::Scene* scene = runScene();
    // Tokens are split at spaces, so "A+" arrives whole.
    std::istringstream tokens(GetParam().sequence);
    for (std::string token; tokens >> token;) {
        // The mask letters are taken out before the sprite branch, which would otherwise look for
        // a picture called "m.png".
        if (token == "m" || token == "M") {
            scene->addChild(MaskSwitch::create(token == "m"));
            continue;
        }
        // The first letter picks the file and a longer token means additive: "A+" shows "A.png"
        // with additive blending.
        auto sprite = Sprite::create(token.substr(0, 1) + ".png");
        if (token.size() > 1) sprite->setBlendFunc(engine::BlendFunc::additive());
        scene->addChild(sprite);
    }
    drawFrame();
    // For "A m A A M A" the first sprite is one batch, the two drawn with alpha-only writes a
    // second and the last a third. In "A m M A" the mask is back to its old value before anything
    // is drawn, so both sprites still share one call.
    EXPECT_EQ(renderer()->getDrawCallCount(), GetParam().drawCalls);
}

// Only neighbours in draw order can share a call. "A B A B" therefore costs 4 although it uses two
// pictures, and "A A A+ A+ A" costs 3, since going back to the first blend mode starts a new
// batch.
const BatchCase kBatchCases[] = {
    {"one texture", "A A A A", 1},
    {"alternating textures", "A B A B", 4},
    {"grouped textures", "A A B B C C D D", 4},
    {"blend change", "A A A+ A+ A", 3},
    {"mask change", "A m A A M A", 3},
    {"mask toggled with nothing between", "A m M A", 1},
    {"mask change between textures", "A m B M B", 3},
    {"nothing drawn", "m M", 0},
};

// GoogleTest accepts only unique suffixes of letters, digits and underscores, while the case names
// contain spaces, so they go through caseName.
INSTANTIATE_TEST_SUITE_P(Sequences, BatchingTest, ::testing::ValuesIn(kBatchCases),
                         [](const auto& p) { return caseName(p.param.name); });

using RendererTest = RenderTest;

TEST_F(RendererTest, TwoHundredSpritesOverFourTexturesBatchByDrawOrder) {
    // Batches of whole frames.
    director()->setDamageTracking(false);
    const char* names[] = {"A.png", "B.png", "C.png", "D.png"};
    for (const char* name : names) writePicture(name, solidPicture(8, 8, kWhite));
    engine::Scene* scene = runScene();
    for (int i = 0; i < 200; ++i) {
        auto sprite = Sprite::create(names[i % 4]);
        // Twenty columns and ten rows at a spacing of 30, the last sprite at (570, 270). The 8 by
        // 8 pictures never overlap.
        sprite->setPosition(static_cast<float>(i % 20) * 30, static_cast<float>(i / 20) * 30);
        scene->addChild(sprite, i % 4);  // z-order groups the pictures
    }
    drawFrame();
    // Each z-order holds the 50 sprites of one picture, which gives one call per picture.
    EXPECT_EQ(renderer()->getDrawCallCount(), 4u);

    for (auto& child : scene->getChildren()) child->setLocalZOrder(0);  // back to insertion order
    drawFrame();
    // In insertion order the pictures run A, B, C, D, A and so on, so no two neighbours match and
    // each sprite needs its own call.
    EXPECT_EQ(renderer()->getDrawCallCount(), 200u);
}

TEST_F(RendererTest, OneBatchBeyondWhatSixteenBitIndicesReachIsSplitAndDrawnWhole) {
    // A quad has four vertices and a 16-bit index can name 65536 of them, which is 16384 quads.
    // One more forces a second call.
    runScene()->addChild(QuadField::create(16384 + 1));
    const Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getDrawCallCount(), 2u);
    // Red comes from the very last quad, the one that falls into the second call; green below
    // comes from the first.
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({604, 904}), IsColor(kGreen, 0));
}

// Untinted runs take a simpler program than tinted ones; both must land where they belong in each
// target, however they alternate.
TEST_F(RendererTest, TintedAndUntintedSpritesAlternatingOverTwoTargetsDrawInPlace) {
    writePicture("white.png", solidPicture(16, 16, kWhite));
    const auto sprite = [](float x, float y, engine::Rgb tint, uint8_t opacity) {
        auto s = Sprite::create("white.png");
        s->setPosition(x, y);
        s->setColor(tint);
        s->setOpacity(opacity);
        return s;
    };
    auto canvas = engine::RenderTexture::create(64, 64);
    // The array keeps the sprites alive while drawNode works with bare pointers. The tint goes
    // white, red, white, so the runs alternate inside the canvas as well as in the scene.
    const engine::RefPtr<Sprite> inCanvas[] = {sprite(8, 8, engine::Rgb{255, 255, 255}, 255),
                                               sprite(56, 8, engine::Rgb{255, 0, 0}, 255),
                                               sprite(8, 56, engine::Rgb{255, 255, 255}, 255)};
    // Cleared to opaque black, so the corner without a sprite reads as black once the canvas is
    // shown in the scene.
    canvas->clearAndBegin(0, 0, 0, 1);
    for (const auto& s : inCanvas) canvas->drawNode(s.get());
    canvas->end();

    engine::Scene* scene = runScene();
    // At this position the 64 by 64 canvas spans 368..432 both ways, so its point (8, 8) shows at
    // (376, 376).
    canvas->setPosition(400, 400);
    scene->addChild(canvas);
    scene->addChild(sprite(100, 100, engine::Rgb{255, 255, 255}, 255));
    scene->addChild(sprite(200, 100, engine::Rgb{0, 0, 255}, 255));
    // White at opacity 128 over the black background gives 255 * 128 / 255 = 128 in each channel.
    scene->addChild(sprite(300, 100, engine::Rgb{255, 255, 255}, 128));
    scene->addChild(sprite(100, 300, engine::Rgb{255, 255, 255}, 255));

    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({100, 100}), IsColor(kWhite, 0));
    EXPECT_THAT(frame.at({200, 100}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({300, 100}), IsColor((Rgba{128, 128, 128, 255}), 1));
    EXPECT_THAT(frame.at({100, 300}), IsColor(kWhite, 0));
    // Lies between the sprites covering 92..108 and 192..208, so a quad drawn too wide or out of
    // place would show here.
    EXPECT_THAT(frame.at({150, 100}), IsColor(kBlack, 0));
    // In the canvas, shown centred on (400, 400): bottom left white, bottom right red, top left white.
    EXPECT_THAT(frame.at({376, 376}), IsColor(kWhite, 0));
    EXPECT_THAT(frame.at({424, 376}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({376, 424}), IsColor(kWhite, 0));
    EXPECT_THAT(frame.at({424, 424}), IsColor(kBlack, 0));
}

// A picture laid texel for texel on whole pixels shows its exact bytes; half a pixel off, the filter
// still blends neighbouring texels.
TEST_F(RendererTest, PicturesOnWholePixelsShowTheirTexelsAndOffPixelsAreFiltered) {
    Image ramp = solidPicture(16, 4, kBlack);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four bytes a texel, rows one after another with the top row first. The steps are
            // chosen to stay within a byte: red reaches 15 * 16 = 240, green 3 * 60 = 180, and
            // blue falls to 255 - 195 = 60.
            uint8_t* p = &ramp.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 60);
            p[2] = static_cast<uint8_t>(255 - x * 13);
        }
    }
    writePicture("ramp.png", ramp);
    auto sprite = Sprite::create("ramp.png");
    // Anchored at its corner, the picture covers exactly 100..116 by 100..104, so texel and pixel
    // edges coincide.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(100, 100);
    runScene()->addChild(sprite);
    Frame frame = drawFrame();
    const auto texel = [&](int x, int yFromTop) {
        const uint8_t* p = &ramp.pixels[(static_cast<size_t>(yFromTop) * 16 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Rows count down from the top while scene y grows upwards: row 0 is at y 103.5 and
            // row 3 at 100.5. The half steps hit pixel centres, and the tolerance of 0 demands the
            // exact bytes.
            EXPECT_THAT(frame.at({100.5f + x, 103.5f - y}), IsColor(texel(x, y), 0)) << x << ", " << y;
        }
    }
    // Half a pixel to the right, the next frame: each pixel centre falls between two texels.
    sprite->setPosition(200.5f, 100);
    frame = drawFrame();
    // Starts at 1 because the pixel at x = 0 has no texel to its left. For x = 1 the centre 201.5
    // lies 1.0 into the picture, on the border of texels 0 and 1, so red should be (0 + 16 + 1) /
    // 2 = 8.
    for (int x = 1; x < 16; ++x) {
        const Rgba left = texel(x - 1, 1);
        const Rgba right = texel(x, 1);
        const Rgba mean{static_cast<uint8_t>((left.r + right.r + 1) / 2),
                        static_cast<uint8_t>((left.g + right.g + 1) / 2),
                        static_cast<uint8_t>((left.b + right.b + 1) / 2), 255};
        EXPECT_THAT(frame.at({200.5f + x, 102.5f}), IsColor(mean, 2)) << x;
    }
}

TEST_F(RendererTest, EachFrameStartsFromTheClearColour) {
    writePicture("dot.png", solidPicture(16, 16, kRed));
    auto dot = Sprite::create("dot.png");
    dot->setPosition(100, 100);
    runScene()->addChild(dot);
    // The red dot has to be on screen first, or the second check could not tell a cleared frame
    // from one that was never drawn on.
    EXPECT_THAT(drawFrame().at({100, 100}), IsColor(kRed, 0));
    dot->detach();
    renderer()->setClearColor({0, 0, 1, 1});
    EXPECT_THAT(drawFrame().at({100, 100}), IsColor(kBlue, 0));
}

// Whatever mask the last frame ended with, the next one starts writing every channel.
TEST_F(RendererTest, EachFrameStartsWritingEveryChannel) {
    engine::Scene* scene = runScene();
    auto probe = MaskProbe::create();
    // The probe goes in before the switch, so it sees the mask the frame began with and not the
    // one set later in the same frame.
    scene->addChild(probe);
    scene->addChild(MaskSwitch::create(true));
    // Nothing in the scene changes between the two frames. The second must still be drawn, or the
    // probe would have a single entry.
    director()->setIdleFrameSkip(false);
    drawFrame();
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(renderer()->getColorMask(), (engine::ColorMask{false, false, false, true}));
    drawFrame();
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[1], engine::ColorMask{});
}

TEST_F(RendererTest, CachedPicturesSurviveANewContext) {
    writePicture("dot.png", solidPicture(16, 16, kRed));
    writePicture("other.png", solidPicture(16, 16, kGreen));
    auto dot = Sprite::create("dot.png");
    dot->setPosition(100, 100);
    runScene()->addChild(dot);
    // Brings dot.png into use under the first context; other.png is written but not loaded until
    // the second.
    EXPECT_THAT(drawFrame().at({100, 100}), IsColor(kRed, 0));

    // The next test, or a new view: a fresh director and context, the same cached pictures.
    engine::Director::destroyInstance();
    view = engine::HeadlessView::create("second", 768, 1024);
    ASSERT_TRUE(view);
    director()->setView(view);
    engine::Scene* scene = runScene();
    // The new picture is loaded ahead of the cached one. A texture name left from the old context
    // could by now stand for other.png, which would show as green at (100, 100).
    auto other = Sprite::create("other.png");
    other->setPosition(200, 100);
    scene->addChild(other);
    auto again = Sprite::create("dot.png");
    again->setPosition(100, 100);
    scene->addChild(again);
    const Frame frame = drawFrame();
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({200, 100}), IsColor(kGreen, 0));
}

TEST_F(RendererTest, FlushDrawsQueuedWorkAtOnce) {
    writePicture("dot.png", solidPicture(16, 16, kRed));
    runScene();
    // An empty frame first, so the view is known to be black before anything is queued.
    drawFrame();
    auto dot = Sprite::create("dot.png");
    dot->setPosition(100, 100);
    // Visiting by hand, outside drawFrame(), queues the sprite without presenting a frame. The
    // read that follows must still find black.
    dot->visit(renderer(), engine::AffineTransform::identity());

    EXPECT_THAT(Frame::read(*view).at({100, 100}), IsColor(kBlack, 0));
    renderer()->flush();
    EXPECT_THAT(Frame::read(*view).at({100, 100}), IsColor(kRed, 0));
}

TEST_F(RendererTest, RenderTextureMisuseIsLoggedAndTheFrameStillDraws) {
    writePicture("dot.png", solidPicture(16, 16, kRed));
    auto canvas = engine::RenderTexture::create(32, 32);
    // Ending without a begin is reported as an error and must not upset the begin calls that
    // follow.
    canvas->end();
    EXPECT_EQ(log.errorsMentioning("end"), 1u);
    canvas->begin();
    canvas->begin();
    EXPECT_EQ(log.errorsMentioning("already begun"), 1u);

    // Left open: the next frame ends it and draws the scene into the frame, not into the texture.
    auto dot = Sprite::create("dot.png");
    dot->setPosition(100, 100);
    runScene()->addChild(dot);
    const Frame frame = drawFrame();
    EXPECT_EQ(log.errorsMentioning("still begun"), 1u);
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));
    // Depth 0 means the target left open is off the stack, so later drawing goes to the view
    // again.
    EXPECT_EQ(renderer()->getRenderTargetDepth(), 0u);
}

}  // namespace
}  // namespace rendertest
