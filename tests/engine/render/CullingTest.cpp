// What lies wholly outside the target is not drawn; whatever reaches into it is.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Textures.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace rendertest {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Sprite;

// What the walk and the queue leave out of a whole frame: counted with every frame drawn whole, since a
// frame that redraws only what changed draws fewer quads still (DamageTest covers that).
class CullingTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (director()->getRenderer()) director()->setDamageTracking(false);
    }
};

struct Placement {
    const char* name;
    Vec2 position;  // of a 40x40 sprite's centre
    float rotation;
    bool drawn;
    Vec2 redAt;  // a point that shows the sprite when it is drawn
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

class SpritePlacementTest : public RenderTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(SpritePlacementTest, OneSpriteIsDrawnExactlyWhenItReachesTheFrame) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    auto sprite = Sprite::create("red.png");
    sprite->setPosition(GetParam().position);
    sprite->setRotation(GetParam().rotation);
    runScene()->addChild(sprite);
    const Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), GetParam().drawn ? 1u : 0u);
    EXPECT_EQ(renderer()->getDrawCallCount(), GetParam().drawn ? 1u : 0u);
    if (GetParam().drawn) {
        EXPECT_THAT(frame.at(GetParam().redAt), IsColor(kRed, 0));
    }
}

const Placement kPlacements[] = {
    {"inside", {384, 512}, 0, true, {384, 512}},
    {"half over the left edge", {0, 512}, 0, true, {5, 512}},
    {"half over the right edge", {768, 512}, 0, true, {763, 512}},
    {"half over the bottom edge", {384, 0}, 0, true, {384, 5}},
    {"half over the top edge", {384, 1024}, 0, true, {384, 1019}},
    {"a corner in the top right", {780, 1036}, 0, true, {766, 1022}},
    {"touching the left edge from outside", {-20, 512}, 0, false, {}},
    {"touching the top edge from outside", {384, 1044}, 0, false, {}},
    {"far away, as parked", {55555, 555555}, 0, false, {}},
    {"turned so a corner reaches in", {-27, 512}, 45, true, {0.2f, 512}},
    {"turned and still outside", {-29, 512}, 45, false, {}},
};

INSTANTIATE_TEST_SUITE_P(Placements, SpritePlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& p) { return caseName(p.param.name); });

TEST_F(CullingTest, ChildrenReachingBackOntoTheFrameFromAFarParentAreDrawn) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    writePicture("green.png", solidPicture(40, 40, kGreen));
    engine::Scene* scene = runScene();
    // The parent's own box is far away and empty; one child is placed back on screen, one is not.
    auto parent = Node::create();
    parent->setPosition(55555, 555555);
    auto back = Sprite::create("red.png");
    back->setPosition(-55555 + 100, -555555 + 100);
    auto away = Sprite::create("green.png");
    parent->addChild(back);
    parent->addChild(away);
    scene->addChild(parent);
    Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));

    // A grandchild scaled up from a tiny parent reaches far beyond the parent's content box.
    auto tiny = Node::create();
    tiny->setPosition(600, 900);
    tiny->setScale(0.01f);
    auto big = Sprite::create("green.png");
    big->setScale(300);
    tiny->addChild(big);
    scene->addChild(tiny);
    frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 2u);
    EXPECT_THAT(frame.at({600 + 55, 900 - 55}), IsColor(kGreen, 0));
}

TEST_F(CullingTest, ASubtreeMovedOnOrOffScreenIsSeenAtOnceAtEveryDepth) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    engine::Scene* scene = runScene();
    auto layer = engine::Layer::create();
    auto group = Node::create();
    auto leaf = Sprite::create("red.png");
    leaf->setPosition(50, 50);
    group->addChild(leaf);
    layer->addChild(group);
    scene->addChild(layer);
    layer->setPosition(55555, 555555);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 0u);

    layer->setPosition(0, 0);
    Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({50, 50}), IsColor(kRed, 0));

    // The deepest node leaves; the areas above it follow.
    leaf->setPosition(-5000, 50);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 0u);
    leaf->setPosition(700, 50);
    frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({700, 50}), IsColor(kRed, 0));

    // A child added to a subtree that was off screen as a whole.
    group->setPosition(0, -5000);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 0u);
    auto late = Sprite::create("red.png");
    late->setPosition(300, 5300);
    group->addChild(late);
    frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({300, 300}), IsColor(kRed, 0));
}

TEST_F(CullingTest, ARenderTextureIsItsOwnScreenWhenDrawnInto) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    runScene();
    drawFrame();
    // Beyond the 768-wide frame, inside the 1024-wide texture.
    auto wide = engine::RenderTexture::create(1024, 64);
    auto beyondFrame = Sprite::create("red.png");
    beyondFrame->setPosition(900, 32);
    // Inside the frame, outside the 64-pixel-high texture.
    auto aboveTexture = Sprite::create("red.png");
    aboveTexture->setPosition(300, 500);
    wide->clearAndBegin(0, 0, 0, 0);
    wide->drawNode(beyondFrame.get());
    wide->drawNode(aboveTexture.get());
    wide->end();
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);

    const Image image = wide->readPixels();
    ASSERT_EQ(image.width, 1024);
    const auto at = [&](int x, int yFromTop) {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(yFromTop) * 1024 + static_cast<size_t>(x)) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_THAT(at(900, 32), IsColor(kRed, 0));
}

TEST_F(CullingTest, InvisibleQuadsCostNothingAndChangeNothing) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    writePicture("half.png", solidPicture(40, 40, Rgba{0, 0, 255, 128}));
    engine::Scene* scene = runScene();
    auto under = Sprite::create("red.png");
    under->setPosition(100, 100);
    auto gone = Sprite::create("half.png");
    gone->setPosition(100, 100);
    gone->setOpacity(0);
    scene->addChild(under);
    scene->addChild(gone);
    Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({100, 100}), IsColor(kRed, 0));

    // Under a blend that writes where the source is clear, a clear quad is still drawn.
    gone->setBlendFunc({engine::blend::kDstAlpha, engine::blend::kZero});
    frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 2u);
    EXPECT_THAT(frame.at({100, 100}), IsColor(kBlack, 0));
}

// Draws a sprite into a render texture from inside the frame's walk.
class PaintsInto : public Node {
  public:
    static RefPtr<PaintsInto> create(engine::RenderTexture* canvas, RefPtr<Sprite> brush) {
        RefPtr<PaintsInto> node(new PaintsInto());
        node->canvas_ = canvas;
        node->brush_ = std::move(brush);
        return node;
    }
    void draw(engine::Renderer*, const engine::AffineTransform&) override {
        canvas_->begin();
        canvas_->drawNode(brush_.get());
        canvas_->end();
    }

  private:
    engine::RenderTexture* canvas_ = nullptr;
    RefPtr<Sprite> brush_;
};

// A game screen: a layer of its own class that draws nothing itself.
class Screen : public engine::Layer {
  public:
    static RefPtr<Screen> create() {
        RefPtr<Screen> screen(new Screen());
        if (!screen->init()) return nullptr;
        return screen;
    }
};

// A sprite that counts how often the walk reaches it and how often it is asked to draw.
class CountingSprite : public Sprite {
  public:
    static RefPtr<CountingSprite> create(const std::string& picture) {
        RefPtr<CountingSprite> sprite(new CountingSprite());
        if (!sprite->initWithTexture(engine::Textures::getInstance()->load(picture))) return nullptr;
        return sprite;
    }
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentTransform) override {
        ++visits;
        Sprite::visit(renderer, parentTransform);
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform& transform) override {
        ++draws;
        Sprite::draw(renderer, transform);
    }
    int visits = 0;
    int draws = 0;
};

// Draws a red square at the frame's bottom left wherever the node stands: it says nothing of where it
// draws, so it must never be skipped.
class DrawsAtTheCorner : public Node {
  public:
    static RefPtr<DrawsAtTheCorner> create(RefPtr<Sprite> square) {
        RefPtr<DrawsAtTheCorner> node(new DrawsAtTheCorner());
        node->square_ = std::move(square);
        return node;
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform&) override {
        square_->visit(renderer, engine::AffineTransform::translation(20, 20));
    }

  private:
    RefPtr<Sprite> square_;
};

TEST_F(CullingTest, AParkedScreenOfItsOwnClassCostsNoDrawAndNoWalkBelowIt) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    engine::Scene* scene = runScene();
    // Parked as the editor is: far outside, with screens inside screens, a label and a counted sprite.
    auto parked = Screen::create();
    parked->setPosition(55555, 0);
    auto inner = Screen::create();
    auto counted = CountingSprite::create("red.png");
    counted->setPosition(384, 512);
    inner->addChild(counted);
    parked->addChild(inner);
    parked->addChild(engine::Label::create("parked", "font64.ttf", 40));
    scene->addChild(parked);

    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 0u);
    EXPECT_EQ(renderer()->getDrawCallCount(), 0u);
    EXPECT_EQ(counted->visits, 0) << "the walk went below the parked screen";
    EXPECT_EQ(counted->draws, 0);

    // Opened, the same subtree draws.
    parked->setPosition(0, 0);
    const Frame frame = drawFrame();
    EXPECT_EQ(counted->draws, 1);
    EXPECT_THAT(frame.at({384, 512}), IsColor(kRed, 0));
}

TEST_F(CullingTest, ANodeThatDrawsWithoutSayingWhereIsNeverSkipped) {
    writePicture("red.png", solidPicture(40, 40, kRed));
    engine::Scene* scene = runScene();
    auto screen = Screen::create();
    screen->setPosition(55555, 0);
    auto corner = DrawsAtTheCorner::create(Sprite::create("red.png"));
    EXPECT_EQ(corner->getDrawing(), Node::Drawing::Anywhere);
    screen->addChild(corner);
    scene->addChild(screen);
    const Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    EXPECT_THAT(frame.at({20, 20}), IsColor(kRed, 0));
}

TEST_F(CullingTest, WhatAnOpaqueFullScreenPictureHidesIsNotDrawn) {
    writePicture("background.png", solidPicture(768, 1024, kBlue));
    writePicture("dot.png", solidPicture(20, 20, kRed));
    engine::Scene* scene = runScene();
    auto hidden = Sprite::create("dot.png");
    hidden->setPosition(300, 300);
    scene->addChild(hidden, -2);
    // Work for another target, queued between the hidden sprite and the cover, stays.
    auto canvas = engine::RenderTexture::create(32, 32);
    auto brush = Sprite::create("dot.png");
    brush->setPosition(16, 16);
    scene->addChild(PaintsInto::create(canvas.get(), brush), -1);
    auto background = Sprite::create("background.png");
    background->setPosition(384, 512);
    scene->addChild(background);
    auto shown = Sprite::create("dot.png");
    shown->setPosition(50, 50);
    scene->addChild(shown, 1);

    const Frame frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 3u);  // the brush, the cover, the dot on top
    EXPECT_THAT(frame.at({300, 300}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({50, 50}), IsColor(kRed, 0));
    const std::vector<uint8_t> painted = canvas->readPixels().pixels;
    ASSERT_EQ(painted.size(), 32u * 32u * 4u);
    const size_t centre = (16 * 32 + 16) * 4;
    EXPECT_EQ((Rgba{painted[centre], painted[centre + 1], painted[centre + 2], painted[centre + 3]}), kRed);

    // Half see-through, the same picture hides nothing.
    background->setOpacity(128);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 4u);
}

TEST_F(CullingTest, OnlyThePartOfAPictureThatIsNotClearIsFilled) {
    // 200x200, clear but for a soft 40-pixel disc right of centre.
    Image picture = solidPicture(200, 200, kClear);
    const Image disc = softDisc(40, 10, 20);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            for (int c = 0; c < 4; ++c) {
                picture.pixels[((static_cast<size_t>(y) + 80) * 200 + x + 120) * 4 + c] =
                    disc.pixels[(static_cast<size_t>(y) * 40 + x) * 4 + c];
            }
        }
    }
    writePicture("mostly-clear.png", picture);
    writePicture("ground.png", solidPicture(768, 1024, kBlue));
    engine::Scene* scene = runScene();
    auto ground = Sprite::create("ground.png");
    ground->setPosition(384, 512);
    scene->addChild(ground);
    auto sprite = Sprite::create("mostly-clear.png");
    sprite->setPosition(300, 300);  // the disc is centred on (340, 300)
    scene->addChild(sprite);
    renderer()->setMeasureFill(true);
    Frame frame = drawFrame();
    // The ground, then the disc's 40x40 square with its margin: nowhere near 200x200.
    EXPECT_NEAR(renderer()->getFilledPixels() - 768.0 * 1024.0, 42.0 * 42.0, 200.0);
    EXPECT_THAT(frame.at({340, 300}), IsColor(kWhite, 0));
    EXPECT_THAT(frame.at({305, 300}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({362, 300}), IsColor(kBlue, 0));

    // Flipped both ways, the disc shows mirrored, left of centre.
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    frame = drawFrame();
    EXPECT_THAT(frame.at({260, 300}), IsColor(kWhite, 0));
    EXPECT_THAT(frame.at({340, 300}), IsColor(kBlue, 0));

    // A render texture is as clear as it was cleared, and as full as what was drawn into it.
    auto canvas = engine::RenderTexture::create(400, 400);
    canvas->setPosition(200, 800);
    scene->addChild(canvas);
    sprite->setVisible(false);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);  // the ground alone: the canvas is clear
    auto dab = Sprite::create("mostly-clear.png");
    dab->setPosition(100, 100);
    canvas->begin();
    canvas->drawNode(dab.get());
    canvas->end();
    frame = drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 3u);  // the dab into the canvas, the canvas, the ground
    EXPECT_THAT(frame.at({140, 700}), IsColor(kWhite, 0));
    EXPECT_LT(renderer()->getFilledPixels() - 768.0 * 1024.0, 2 * 200.0 * 200.0);
    canvas->clear(0, 0, 0, 0);
    drawFrame();
    EXPECT_EQ(renderer()->getQuadCount(), 1u);
    canvas->clear(1, 0, 0, 1);
    frame = drawFrame();
    EXPECT_NEAR(renderer()->getFilledPixels() - 768.0 * 1024.0, 400.0 * 400.0, 1.0);
    EXPECT_THAT(frame.at({10, 610}), IsColor(kRed, 0));
}

// The fill counted by how it was drawn: each kind of sprite lands in its own part of the mix, and the
// parts add up to the pixels filled.
TEST_F(CullingTest, TheFillIsCountedByItsSamplingAndBlending) {
    writePicture("opaque.png", solidPicture(100, 100, kRed));
    writePicture("soft.png", softDisc(100, 30, 50));
    struct MixCase {
        const char* what;
        const char* picture;
        Vec2 position;
        float rotation;
        float opacity;
        double engine::Renderer::FillMix::*part;
    };
    using Mix = engine::Renderer::FillMix;
    const MixCase cases[] = {
        {"opaque, on whole pixels", "opaque.png", {200, 300}, 0, 1, &Mix::nearestOpaque},
        {"opaque, faded", "opaque.png", {200, 300}, 0, 0.5f, &Mix::nearestBlended},
        {"soft, on whole pixels", "soft.png", {200, 300}, 0, 1, &Mix::nearestBlended},
        {"opaque, between pixels", "opaque.png", {200.5f, 300}, 0, 1, &Mix::linearOpaque},
        {"soft, turned", "soft.png", {200, 300}, 30, 1, &Mix::linearBlended},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene* scene = runScene();
        auto sprite = Sprite::create(c.picture);
        sprite->setPosition(c.position);
        sprite->setRotation(c.rotation);
        sprite->setOpacity(static_cast<uint8_t>(std::lround(255 * c.opacity)));
        scene->addChild(sprite);
        renderer()->setMeasureFill(true);
        drawFrame();
        renderer()->setMeasureFill(false);
        const Mix& mix = renderer()->getFillMix();
        const double filled = renderer()->getFilledPixels();
        EXPECT_GT(filled, 90.0 * 90.0);
        EXPECT_DOUBLE_EQ(mix.*c.part, filled);
        EXPECT_DOUBLE_EQ(mix.nearestOpaque + mix.nearestBlended + mix.linearOpaque + mix.linearBlended,
                         filled);
    }
}

TEST_F(CullingTest, AnOpaqueFullScreenFirstPictureStandsInForTheClear) {
    writePicture("background.png", solidPicture(768, 1024, kBlue));
    writePicture("veil.png", solidPicture(768, 1024, Rgba{0, 0, 255, 128}));
    writePicture("dot.png", solidPicture(20, 20, kRed));
    engine::Scene* scene = runScene();
    renderer()->setClearColor({0, 1, 0, 1});
    auto background = Sprite::create("background.png");
    background->setPosition(384, 512);
    auto dot = Sprite::create("dot.png");
    dot->setPosition(50, 50);
    scene->addChild(background);
    scene->addChild(dot);
    Frame frame = drawFrame();
    EXPECT_TRUE(renderer()->lastFrameSkippedClear());
    EXPECT_THAT(frame.at({400, 400}), IsColor(kBlue, 0));
    EXPECT_THAT(frame.at({50, 50}), IsColor(kRed, 0));
    EXPECT_THAT(frame.at({767.5f, 1023.5f}), IsColor(kBlue, 0));

    // Moved by a pixel it no longer covers the frame: the clear colour shows in the gap.
    background->setPosition(385, 512);
    frame = drawFrame();
    EXPECT_FALSE(renderer()->lastFrameSkippedClear());
    EXPECT_THAT(frame.at({0.5f, 500}), IsColor(kGreen, 0));

    // A translucent picture blends over the clear, which must stay.
    background->setPosition(384, 512);
    background->setTexture("veil.png");
    frame = drawFrame();
    EXPECT_FALSE(renderer()->lastFrameSkippedClear());
    EXPECT_THAT(frame.at({400, 400}), IsColor((Rgba{0, 127, 128, 255}), 1));
}

}  // namespace
}  // namespace rendertest
