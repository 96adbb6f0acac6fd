// Redrawing only what changed: one row per kind of change that can reach the screen. Each must show in the
// next frame exactly as a full redraw of that frame shows it, byte for byte, and every pixel it changed
// must lie in the frame's damage; the local ones must leave most of the frame alone.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonNode.h"
#include "engine/render/Redraw.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;
using engine::Node;
using engine::PixelRect;
using engine::RefPtr;
using engine::Sprite;

// A solid square drawn through a colour mask of its own: a change of mask must show.
class MaskedSquare : public Node {
  public:
    static RefPtr<MaskedSquare> create() {
        RefPtr<MaskedSquare> node(new MaskedSquare());
        node->setDrawing(Drawing::ContentBox);
        node->setContentSize({60, 60});
        return node;
    }
    void setMask(const engine::ColorMask& mask) {
        mask_ = mask;
        markRedraw();
    }
    void draw(engine::Renderer* renderer, const engine::AffineTransform& t) override {
        const Rgba white{255, 255, 255, 255};
        engine::Quad q;
        q.bottomLeft = {t.apply({0, 0}), {0, 0}, white};
        q.bottomRight = {t.apply({60, 0}), {1, 0}, white};
        q.topLeft = {t.apply({0, 60}), {0, 1}, white};
        q.topRight = {t.apply({60, 60}), {1, 1}, white};
        const engine::ColorMask before = renderer->getColorMask();
        renderer->setColorMask(mask_);
        renderer->drawQuad(nullptr, engine::BlendFunc::opaque(), q);
        renderer->setColorMask(before);
    }

  private:
    engine::ColorMask mask_;
};

// Calls its hook from inside the frame's drawing, once.
class HookNode : public Node {
  public:
    static RefPtr<HookNode> create(std::function<void()> hook) {
        RefPtr<HookNode> node(new HookNode());
        node->setDrawing(Drawing::Anywhere);
        node->hook_ = std::move(hook);
        return node;
    }
    void draw(engine::Renderer*, const engine::AffineTransform&) override { hook_(); }

  private:
    std::function<void()> hook_;
};

// A picture with a different colour in every texel, so a texel out of place shows.
Image noisePicture(int width, int height, uint8_t alpha) {
    Image image = solidPicture(width, height, kClear);
    uint32_t state = 12345;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        const uint8_t a = alpha;
        image.pixels[i] = static_cast<uint8_t>((state >> 8) & 0xff);
        image.pixels[i + 1] = static_cast<uint8_t>((state >> 16) & 0xff);
        image.pixels[i + 2] = static_cast<uint8_t>((state >> 24) & 0xff);
        image.pixels[i + 3] = a;
    }
    return image;
}

struct FrameSize {
    int width;
    int height;
};

void PrintTo(const FrameSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

engine::Renderer* theRenderer() {
    return engine::Director::getInstance()->getRenderer();
}

class DamageTest : public RenderTest, public ::testing::WithParamInterface<FrameSize> {
  public:
    bool withView() const override { return false; }

    void SetUp() override {
        RenderTest::SetUp();
        const FrameSize size = GetParam();
        view = engine::HeadlessView::create("damage", size.width, size.height);
        ASSERT_TRUE(view);
        view->setDesignSize(768, 1024);
        director()->setView(view);
        ASSERT_TRUE(director()->isDamageTracking());

        writePicture("ground.png", noisePicture(96, 128, 255));
        writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, Rgba{255, 255, 0, 200}));
        writePicture("quarters2.png", quarterPicture(64, kGreen, kBlue, Rgba{255, 255, 0, 200}, kRed));
        writePicture("disc.png", softDisc(64, 20, 31));
        writePicture("noise.png", noisePicture(40, 40, 255));
        fs::copy_file(fs::path(GLIMMORA_ASSET_DIR) / "font64.ttf", root() / "assets" / "font64.ttf");
        // The fx tests' particles and skeleton (this folder has no fixtures of its own).
        const fs::path fx = fs::path(GLIMMORA_FIXTURE_DIR).parent_path().parent_path() / "fx" / "fixtures";
        for (const char* name : {"spray.plist", "tiny.png", "tiny.json", "tiny.atlas"})
            fs::copy_file(fx / name, root() / "assets" / name);

        scene = runScene();
        // A ground of distinct texels over the whole frame, stretched (sampled linear).
        ground = Sprite::create("ground.png");
        ground->setAnchorPoint({0, 0});
        ground->setScale(8);
        scene->addChild(ground);
        // Each row changes one thing only: the sprites start turned and tinted, so that a turn or a
        // colour does not also change how they are sampled or which program draws them.
        back = Sprite::create("quarters.png");
        back->setPosition(200, 300);
        back->setRotation(5);
        scene->addChild(back);
        front = Sprite::create("disc.png");
        front->setPosition(230, 320);
        front->setColor({200, 220, 255});
        scene->addChild(front);
        group = Node::create();
        group->setPosition(480, 180);
        group->setCascadeOpacityEnabled(true);
        scene->addChild(group);
        auto inGroup = Sprite::create("quarters.png");
        inGroup->setPosition(30, 30);
        inGroup->setOpacity(200);
        group->addChild(inGroup);
        spare = Sprite::create("noise.png");
        spare->setPosition(100, 560);
        scene->addChild(spare);
        hidden = Sprite::create("disc.png");
        hidden->setPosition(620, 520);
        hidden->setVisible(false);
        scene->addChild(hidden);
        label = engine::Label::create("one", "font64.ttf", 30);
        ASSERT_TRUE(label);
        label->setPosition(560, 700);
        scene->addChild(label);
        // A canvas shown upright by its own sprite, and its picture shown again elsewhere, turned.
        canvas = engine::RenderTexture::create(128, 128);
        canvas->setPosition(300, 700);
        scene->addChild(canvas);
        // Between the canvas and its second showing: a dab painted from inside the frame shows at once
        // in the second, and in the first from the next frame on.
        scene->addChild(HookNode::create([this] {
            if (!paintInFrame) return;
            paintInFrame = false;
            paint({70, 100});
        }));
        // Something else between the two showings, or they would be one run of quads, sampled as the
        // turned one needs (between texels).
        masked = MaskedSquare::create();
        masked->setPosition(640, 60);
        scene->addChild(masked);
        turnedCanvas = Sprite::fromTexture(canvas->getTexture());
        turnedCanvas->setPosition(420, 900);
        turnedCanvas->setRotation(30);
        turnedCanvas->setScale(0.7f);
        scene->addChild(turnedCanvas);
        dab = Sprite::create("noise.png");
        dab->setScale(0.5f);
        paint({40, 40});
        // Particles advanced by hand, and a skeleton, at rest until their rows.
        particles = engine::ParticleSystem::create("spray.plist");
        ASSERT_TRUE(particles);
        particles->setPosition(150, 880);
        scene->addChild(particles);
        particles->unscheduleUpdate();
        for (int i = 0; i < 20; ++i) particles->update(1.0f / 60.0f);
        skeleton = engine::SkeletonNode::create("tiny.json", "tiny.atlas", 1.0f);
        ASSERT_TRUE(skeleton);
        skeleton->setPosition(650, 320);
        skeleton->setScale(5);
        scene->addChild(skeleton);
        drawFrame();
        drawFrame();
    }

    // A dab into the canvas, at a point of the canvas's own pixels.
    void paint(Vec2 at) {
        dab->setPosition(at);
        canvas->begin();
        canvas->drawNode(dab.get());
        canvas->end();
    }

    // Draws until a frame is kept: whatever moved has come to rest.
    void settle() {
        for (int i = 0; i < 300; ++i) {
            drawFrame();
            if (!director()->wasLastFrameDrawn()) return;
        }
        ADD_FAILURE() << "the scene does not come to rest";
    }

    // Whether the pixel lies in what the frames since the change redrew.
    bool inDamage(int x, int yFromBottom) const {
        for (const PixelRect& r : damage) {
            if (x >= r.x && x < r.x + r.width && yFromBottom >= r.y && yFromBottom < r.y + r.height)
                return true;
        }
        return false;
    }

    engine::Scene* scene = nullptr;
    RefPtr<Sprite> ground, back, front, spare, hidden, dab, turnedCanvas;
    // While set, a node drawn after the canvas paints into it from inside the frame, once.
    bool paintInFrame = false;
    std::vector<PixelRect> damage;
    RefPtr<Node> group;
    RefPtr<engine::Label> label;
    RefPtr<MaskedSquare> masked;
    RefPtr<engine::RenderTexture> canvas;
    RefPtr<engine::ParticleSystem> particles;
    RefPtr<engine::SkeletonNode> skeleton;
};

struct Change {
    const char* name;
    std::function<void(DamageTest&)> apply;
    bool local;      // leaves most of the frame alone
    int frames = 1;  // until it has shown everywhere
};

const Change kChanges[] = {
    {"moved", [](DamageTest& t) { t.back->setPosition(210, 305); }, true},
    {"turned", [](DamageTest& t) { t.back->setRotation(12.5f); }, true},
    {"scaled", [](DamageTest& t) { t.back->setScale(1.3f, 0.8f); }, true},
    {"anchor moved",
     [](DamageTest& t) {
         t.back->setAnchorPoint({0.2f, 0.7f});
     },
     true},
    {"flipped", [](DamageTest& t) { t.back->setFlippedX(true); }, true},
    {"recoloured",
     [](DamageTest& t) {
         t.front->setColor({255, 128, 0});
     },
     true},
    {"faded", [](DamageTest& t) { t.front->setOpacity(120); }, true},
    {"blend changed", [](DamageTest& t) { t.front->setBlendFunc(engine::BlendFunc::additive()); }, true},
    {"given another picture of the same size", [](DamageTest& t) { t.back->setTexture("quarters2.png"); },
     true},
    {"given another picture", [](DamageTest& t) { t.front->setTexture("quarters.png"); }, true},
    {"raised over its neighbour", [](DamageTest& t) { t.back->setLocalZOrder(5); }, true},
    {"faded through its parent", [](DamageTest& t) { t.group->setOpacity(90); }, true},
    {"shown", [](DamageTest& t) { t.hidden->setVisible(true); }, true},
    {"hidden", [](DamageTest& t) { t.hidden->setVisible(false); }, true},
    {"added",
     [](DamageTest& t) {
         auto more = Sprite::create("disc.png");
         more->setPosition(380, 420);
         t.scene->addChild(more);
     },
     true},
    {"removed", [](DamageTest& t) { t.front->detach(); }, true},
    {"moved off the frame", [](DamageTest& t) { t.spare->setPosition(-500, 560); }, true},
    {"colour mask changed",
     [](DamageTest& t) {
         t.masked->setMask({true, false, false, true});
     },
     true},
    {"new text", [](DamageTest& t) { t.label->setText("two"); }, true},
    {"particles moving", [](DamageTest& t) { t.particles->update(1.0f / 60.0f); }, true},
    {"skeleton posing", [](DamageTest& t) { ASSERT_TRUE(t.skeleton->setAnimation(0, "Tap", false)); }, true},
    {"render texture drawn into beyond what it held",
     [](DamageTest& t) {
         t.paint({90, 70});
     },
     true},
    {"render texture drawn into where it was drawn before",
     [](DamageTest& t) {
         t.paint({60, 50});
     },
     true},
    // Painted after the canvas was drawn: its second showing has it at once, the canvas the next frame.
    {"render texture drawn into inside the frame",
     [](DamageTest& t) {
         t.paintInFrame = true;
         engine::requestRedraw();
     },
     true, 2},
    {"render texture cleared", [](DamageTest& t) { t.canvas->clear(0, 0.5f, 1, 1); }, true},
    {"render texture cleared to transparent", [](DamageTest& t) { t.canvas->clear(0, 0, 0, 0); }, true},
    {"the ground moved", [](DamageTest& t) { t.ground->setPosition(3, 2); }, false},
    {"clear colour changed",
     [](DamageTest&) {
         theRenderer()->setClearColor({0, 0, 1, 1});
     },
     false},
};

TEST_P(DamageTest, EveryKindOfChangeReachesTheNextFrameAsAFullRedrawDrawsIt) {
    const FrameSize size = GetParam();
    const double frameArea = static_cast<double>(size.width) * size.height;
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        settle();
        const Frame before = Frame::read(*view);
        change.apply(*this);
        Frame after;
        damage.clear();
        for (int f = 0; f < change.frames; ++f) {
            after = drawFrame();
            ASSERT_TRUE(director()->wasLastFrameDrawn());
            EXPECT_EQ(renderer()->lastFrameWasPartial(), change.local) << [&] {
                std::string boxes;
                for (const PixelRect& r : renderer()->getLastDamage())
                    boxes += " (" + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                             std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
                return "damage:" + boxes;
            }();
            if (change.local) {
                EXPECT_LT(renderer()->getDamagedPixels(), 0.25 * frameArea);
            }
            damage.insert(damage.end(), renderer()->getLastDamage().begin(),
                          renderer()->getLastDamage().end());
        }
        // Every pixel the change touched lies in the damage, and something did change.
        size_t changed = 0;
        size_t outside = 0;
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * after.width + x) * 4;
                if (std::equal(&after.pixels[i], &after.pixels[i] + 4, &before.pixels[i])) continue;
                ++changed;
                if (!inDamage(x, after.height - 1 - y)) ++outside;
            }
        }
        EXPECT_GT(changed, 0u) << "the change does not show";
        EXPECT_EQ(outside, 0u) << "pixels changed outside the damage";
        // The frame as a full redraw of the same scene draws it.
        renderer()->redrawFully();
        director()->drawScene();
        EXPECT_FALSE(renderer()->lastFrameWasPartial());
        const Frame full = Frame::read(*view);
        size_t differ = 0;
        for (size_t i = 0; i < full.pixels.size(); ++i) differ += full.pixels[i] != after.pixels[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "bytes differ from a full redraw";
    }
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_P(DamageTest, AChangeEarlyInTheDrawingLeavesWhatIsDrawnAfterItAlone) {
    // A row of sprites after the one that changes: a turn grows its box, which must not cost the rest.
    for (int i = 0; i < 40; ++i) {
        auto dot = Sprite::create("noise.png");
        dot->setPosition(40.0f + 17.0f * static_cast<float>(i), 980.0f - 9.0f * static_cast<float>(i % 7));
        scene->addChild(dot);
    }
    settle();
    back->setRotation(30);
    back->setScale(1.4f);
    drawFrame();
    ASSERT_TRUE(renderer()->lastFrameWasPartial());
    // The sprite's box before and after, with a pixel all round: about 70 by 70 and 125 by 125 at most.
    const double scale = static_cast<double>(GetParam().width) / 768.0 * GetParam().height / 1024.0;
    EXPECT_LT(renderer()->getDamagedPixels(), (70.0 * 70.0 + 127.0 * 127.0) * std::max(scale, 0.5) + 2000.0);
}

// A layer laid over everything the frame showed (a question over the game's view) is drawn alone over
// the frame on show, however much of it it covers, and gives the bytes of a full redraw; taken away, what
// it covered is drawn again.
TEST_P(DamageTest, ALayerLaidOverEverythingDrawsOnlyItself) {
    settle();
    auto veil = Sprite::create("quarters.png");
    veil->setPosition(384, 512);
    veil->setScale(13.0f, 17.0f);
    veil->setOpacity(150);
    auto word = engine::Label::create("sure?", "font64.ttf", 30);
    word->setPosition(384, 600);
    scene->addChild(veil, 1000);
    scene->addChild(word, 1001);
    const Frame over = drawFrame();
    EXPECT_TRUE(renderer()->lastFrameWasPartial());
    EXPECT_EQ(renderer()->getDrawCallCount(), 2u);
    EXPECT_GT(renderer()->getDamagedPixels(), 0.9 * GetParam().width * GetParam().height);
    renderer()->redrawFully();
    director()->drawScene();
    EXPECT_GT(renderer()->getDrawCallCount(), 2u);
    EXPECT_TRUE(Frame::read(*view).pixels == over.pixels) << "bytes differ from a full redraw";

    veil->setOpacity(90);  // under the word: the veil's change is drawn over everything under it again
    settle();
    veil->detach();
    const Frame without = drawFrame();
    renderer()->redrawFully();
    director()->drawScene();
    EXPECT_TRUE(Frame::read(*view).pixels == without.pixels) << "bytes differ from a full redraw";
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

// Laid over everything while something under it changes (a button pulses as its question comes): the
// change is drawn in its own box and the layer alone over the rest, with the bytes of a full redraw.
TEST_P(DamageTest, ALayerLaidOverAChangingFrameDrawsTheChangeAndItself) {
    settle();
    auto veil = Sprite::create("quarters.png");
    veil->setPosition(384, 512);
    veil->setScale(13.0f, 17.0f);
    veil->setOpacity(150);
    scene->addChild(veil, 1000);
    front->setScale(1.1f);
    const Frame over = drawFrame();
    EXPECT_TRUE(renderer()->lastFrameWasPartial());
    // The ground, the two sprites round the grown one and it in its box, then the veil: not the
    // fourteen draws of the whole frame.
    EXPECT_LE(renderer()->getDrawCallCount(), 5u);
    renderer()->redrawFully();
    director()->drawScene();
    EXPECT_GT(renderer()->getDrawCallCount(), 5u);
    EXPECT_TRUE(Frame::read(*view).pixels == over.pixels) << "bytes differ from a full redraw";

    // The layer goes, and with it the change under it: all of it is drawn again.
    veil->detach();
    front->setScale(1.0f);
    const Frame without = drawFrame();
    renderer()->redrawFully();
    director()->drawScene();
    EXPECT_TRUE(Frame::read(*view).pixels == without.pixels) << "bytes differ from a full redraw";
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_P(DamageTest, AFrameThatChangesNothingRedrawsNothingAndTheFrameStays) {
    settle();
    director()->setIdleFrameSkip(false);
    const Frame before = drawFrame();
    const Frame after = drawFrame();
    EXPECT_TRUE(director()->wasLastFrameDrawn());
    EXPECT_TRUE(renderer()->lastFrameWasPartial());
    EXPECT_TRUE(renderer()->getLastDamage().empty());
    EXPECT_EQ(renderer()->getDrawCallCount(), 0u);
    EXPECT_TRUE(after.pixels == before.pixels);
}

TEST_P(DamageTest, PaintingACanvasDamagesTheDabsNeighbourhoodOnly) {
    // The canvas shown once, upright, texel for pixel where the frame is design-sized, as the editor's.
    turnedCanvas->setVisible(false);
    settle();
    const bool texelForPixel = GetParam().width == 768 && GetParam().height == 1024;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each dab grows the part of the canvas its sprite draws.
        paint({20.0f + 20.0f * i, 100.0f - 15.0f * i});
        drawFrame();
        ASSERT_TRUE(renderer()->lastFrameWasPartial());
        if (texelForPixel) {
            // The 20x20 dab with a texel and a pixel of margin all round: not the canvas.
            EXPECT_LE(renderer()->getDamagedPixels(), 24.0 * 24.0);
        } else {
            // Sampled between texels, the grown picture is drawn again whole.
            EXPECT_LE(renderer()->getDamagedPixels(), 100.0 * 100.0);
        }
    }
}

TEST_P(DamageTest, FramesDrawnWholeWhereTheKeptFrameIsLost) {
    settle();
    const auto changeAndDraw = [&] {
        back->setPosition(back->getPosition() + Vec2(1, 0));
        drawFrame();
        return renderer()->lastFrameWasPartial();
    };
    ASSERT_TRUE(changeAndDraw());
    // A resize, even to the same size, makes the frame anew.
    view->setFrameSize(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    EXPECT_FALSE(changeAndDraw());
    EXPECT_TRUE(changeAndDraw());
    // A new context.
    director()->prepareContextLoss();
    ASSERT_TRUE(view->renewContext());
    director()->onContextLost();
    EXPECT_FALSE(changeAndDraw());
    EXPECT_TRUE(changeAndDraw());
    // Another scene.
    auto other = engine::Scene::create();
    other->addChild(Sprite::create("disc.png"));
    director()->replaceScene(other);
    drawFrame();
    EXPECT_FALSE(renderer()->lastFrameWasPartial());
    // Tracking off.
    director()->setDamageTracking(false);
    other->getChildren()[0]->setPosition(10, 10);
    drawFrame();
    EXPECT_FALSE(renderer()->lastFrameWasPartial());
    EXPECT_EQ(renderer()->getLastDamage().size(), 1u);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_P(DamageTest, ShownDamageIsTintedInTheReadBackOnlyNeverInTheKeptFrame) {
    settle();
    view->setDamageShown(true);
    back->setPosition(205, 300);
    const Frame tinted = drawFrame();
    ASSERT_TRUE(renderer()->lastFrameWasPartial());
    view->setDamageShown(false);
    const Frame plain = Frame::read(*view);
    EXPECT_FALSE(tinted.pixels == plain.pixels);
    // Outside the damage the two agree; the kept frame itself was never tinted.
    EXPECT_THAT(tinted.at({700, 1000}), IsColor(plain.at({700, 1000}), 0));
    renderer()->redrawFully();
    director()->drawScene();
    EXPECT_TRUE(Frame::read(*view).pixels == plain.pixels);
}

INSTANTIATE_TEST_SUITE_P(Frames, DamageTest, ::testing::Values(FrameSize{768, 1024}, FrameSize{500, 700}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
}  // namespace rendertest
