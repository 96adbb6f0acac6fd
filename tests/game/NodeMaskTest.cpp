#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "NodeMask.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Redraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/scene/Scene.h"
#include "engine/view/HeadlessView.h"

namespace glimmora::test {
namespace {

using engine::RefPtr;
using engine::Rgba;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

using enginetest::near;

// Rows top row first, as views and render textures read back; looked up from the bottom left.
struct Picture : engine::Image {
    Rgba at(int x, int yFromBottom) const {
        if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return {1, 2, 3, 4};
        const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    Rgba at(float x, float y) const {
        return at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
};

RefPtr<Sprite> solidSprite(Rgba color, float width, float height) {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = color.r;
        rgba[i + 1] = color.g;
        rgba[i + 2] = color.b;
        rgba[i + 3] = color.a;
    }
    auto sprite = Sprite::fromTexture(Texture::fromPixels(std::move(rgba), 8, 8));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(width / 8, height / 8);
    return sprite;
}

// The nail-shape stand-in: white, opaque inside radius kInner, fading to nothing at kOuter.
constexpr int kDiscSize = 128;
constexpr float kInner = 30;
constexpr float kOuter = 60;

float discAlpha(int column, int rowFromTop) {
    const float r = std::hypot(column + 0.5f - kDiscSize / 2.0f, rowFromTop + 0.5f - kDiscSize / 2.0f);
    return r <= kInner ? 1.0f : r >= kOuter ? 0.0f : (kOuter - r) / (kOuter - kInner);
}

RefPtr<Sprite> discSprite(Vec2 position) {
    std::vector<uint8_t> rgba(kDiscSize * kDiscSize * 4);
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            const auto a = static_cast<uint8_t>(std::lround(discAlpha(x, y) * 255.0f));
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kDiscSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;  // premultiplied white
        }
    }
    auto sprite = Sprite::fromTexture(Texture::fromPixels(std::move(rgba), kDiscSize, kDiscSize));
    sprite->setPosition(position);
    return sprite;
}

// A headless 768x1024 view under a red backdrop. The object is a green 400x600 rectangle at the
// bottom left; the mask a soft disc centred on (200, 450), inside the object and off the window's
// middle row, so an upside-down picture would show its hole elsewhere.
class NodeMaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string&, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        view_ = engine::HeadlessView::create("mask", 768, 1024);
        ASSERT_TRUE(view_);
        view_->setDesignSize(768, 1024);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runFirstScene(scene_);
        scene_->addChild(solidSprite(kRed, 768, 1024));

        object = solidSprite(kGreen, 400, 600);
        shape = discSprite(kHole);
    }
    void TearDown() override {
        object.reset();
        shape.reset();
        scene_.reset();
        view_.reset();
        engine::Director::destroyInstance();
        engine::Textures::destroyInstance();
        engine::removeLogSink(sink_);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // A mask node on stage at (0, 0), as the editor shows it.
    NodeMask* shown(RefPtr<NodeMask> node) {
        scene_->addChild(node);
        return node.get();
    }
    void onStage(RefPtr<engine::Node> node, int z) { scene_->addChild(std::move(node), z); }
    // The next frame drawn whatever changed, as it stands.
    Picture redrawn() {
        engine::requestRedraw();
        return frame();
    }
    Picture frame() {
        director()->step(1.0f / 60.0f);
        return {view_->readPixels()};
    }
    static Picture held(NodeMask* node) { return {node->getMasked()->readPixels()}; }
    // The hole's alpha, 255 x (1 - mask alpha), at a window pixel the disc centred on `centre` covers.
    static int holeAlpha(Vec2 centre, int x, int y) {
        const int column = x - static_cast<int>(centre.x) + kDiscSize / 2;
        const int rowFromTop = static_cast<int>(centre.y) + kDiscSize / 2 - 1 - y;
        return static_cast<int>(std::lround(255.0f * (1.0f - discAlpha(column, rowFromTop))));
    }
    size_t errorsMentioning(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : errors) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    static constexpr Vec2 kHole{200, 450};
    RefPtr<Sprite> object;
    RefPtr<Sprite> shape;
    std::vector<std::string> errors;

  private:
    RefPtr<engine::HeadlessView> view_;
    RefPtr<engine::Scene> scene_;
    int sink_ = 0;
};

TEST_F(NodeMaskTest, ShowsTheObjectEverywhereButASoftHoleInTheMasksShape) {
    NodeMask* node = shown(NodeMask::createMaskForObject(object, shape));
    node->mask();

    const Picture p = held(node);
    ASSERT_EQ(p.width, 768);
    ASSERT_EQ(p.height, 1024);
    EXPECT_EQ(p.at(200, 450).a, 0);
    EXPECT_TRUE(near(p.at(350, 100), kGreen, 0)) << "object outside the mask picture";
    EXPECT_TRUE(near(p.at(200, 450 + 70), kGreen, 0)) << "object inside the mask picture, where it is clear";
    EXPECT_EQ(p.at(600, 800).a, 0) << "no object there";
    const int edge = holeAlpha(kHole, 245, 450);
    ASSERT_GT(edge, 60);
    ASSERT_LT(edge, 200);
    EXPECT_NEAR(p.at(245, 450).a, edge, 2);

    const Picture f = frame();
    EXPECT_TRUE(near(f.at(200.5f, 450.5f), kRed, 2)) << "what lies below shows through the hole";
    EXPECT_TRUE(near(f.at(200.5f, 1024 - 450.5f), kGreen, 2)) << "the picture is upright";
    EXPECT_TRUE(near(f.at(350.5f, 100.5f), kGreen, 2));
    EXPECT_TRUE(near(f.at(600.5f, 800.5f), kRed, 2));
    const Rgba blended{static_cast<uint8_t>(255 - edge), static_cast<uint8_t>(edge), 0, 255};
    EXPECT_TRUE(near(f.at(245.5f, 450.5f), blended, 3));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NodeMaskTest, MaskingAgainWithoutClearDrawsOverThePreviousPictureAndCutsTheHoleAgain) {
    NodeMask* node = shown(NodeMask::createMaskForObject(object, shape));
    node->mask();
    object->setPosition(150, 0);  // now over the hole's right half and beyond
    node->maskWithoutClear();

    const Picture p = held(node);
    EXPECT_EQ(p.at(200, 450).a, 0);
    EXPECT_NEAR(p.at(245, 450).a, holeAlpha(kHole, 245, 450), 2);
    EXPECT_TRUE(near(p.at(100, 100), kGreen, 0)) << "the first drawing is kept";
    EXPECT_TRUE(near(p.at(500, 100), kGreen, 0)) << "the second drawing is added";
    EXPECT_EQ(p.at(600, 800).a, 0);

    node->maskWithClear(0, 0, 0, 0);
    const Picture cleared = held(node);
    EXPECT_EQ(cleared.at(100, 100).a, 0) << "a clear drops the first drawing";
    EXPECT_TRUE(near(cleared.at(500, 100), kGreen, 0));
    EXPECT_EQ(cleared.at(200, 450).a, 0);
}

TEST_F(NodeMaskTest, ATransparentClearGivesTheSamePictureAsTheFirstMaskOfANewNode) {
    NodeMask* used = shown(NodeMask::createMaskForObject(object, shape));
    used->mask();
    object->setPosition(300, 300);
    used->mask();
    object->setPosition(0, 0);
    used->maskWithClear(0, 0, 0, 0);

    RefPtr<NodeMask> fresh = NodeMask::createMaskForObject(object, shape);
    fresh->mask();
    const Picture a = held(used);
    const Picture b = held(fresh.get());
    ASSERT_FALSE(a.pixels.empty());
    EXPECT_TRUE(a.pixels == b.pixels);

    // A coloured clear fills what the object leaves, and the hole goes through it too.
    used->maskWithClear(0, 0, 1, 1);
    const Picture blue = held(used);
    EXPECT_TRUE(near(blue.at(600, 800), (Rgba{0, 0, 255, 255}), 0));
    EXPECT_TRUE(near(blue.at(350, 100), kGreen, 0));
    EXPECT_EQ(blue.at(200, 450).a, 0);
}

TEST_F(NodeMaskTest, RedrawingTheMaskCutsWhereTheMaskNowIsWithoutDrawingTheObject) {
    NodeMask* node = shown(NodeMask::createMaskForObject(object, shape));
    node->mask();
    const Vec2 second{300, 150};
    shape->setPosition(second);
    object->setColor({0, 0, 255});  // would show if the object were drawn again
    node->reDrawMask();

    const Picture p = held(node);
    EXPECT_EQ(p.at(200, 450).a, 0) << "first hole";
    EXPECT_EQ(p.at(300, 150).a, 0) << "second hole";
    EXPECT_NEAR(p.at(255, 150).a, holeAlpha(second, 255, 150), 2);
    EXPECT_TRUE(near(p.at(50, 50), kGreen, 0));
    EXPECT_TRUE(near(p.at(350, 600 - 10), kGreen, 0));
}

TEST_F(NodeMaskTest, ChangingTheObjectOrTheMaskAfterMaskingChangesNothingShown) {
    NodeMask* node = shown(NodeMask::createMaskForObject(object, shape));
    node->mask();
    const Picture before = frame();

    object->setPosition(300, 300);
    object->setColor({0, 0, 255});
    shape->setPosition(600, 800);
    shape->setScale(2);
    const Picture after = frame();
    ASSERT_FALSE(before.pixels.empty());
    EXPECT_TRUE(before.pixels == after.pixels);
    EXPECT_TRUE(near(after.at(200.5f, 450.5f), kRed, 2));
}

// The editor on a tall screen stretches its mask node to 1.135 in Y and lowers it by 20.
TEST_F(NodeMaskTest, AStretchedAndLoweredMaskNodeMovesItsPictureWithIt) {
    NodeMask* node = shown(NodeMask::createMaskForObject(object, shape));
    node->mask();
    node->setScaleY(1.135f);
    node->setPosition(0, -20);

    const Picture f = frame();
    const float holeY = 450 * 1.135f - 20;  // 490.75
    EXPECT_TRUE(near(f.at(200.5f, holeY), kRed, 3));
    const float top = 600 * 1.135f - 20;  // 661: the object's top edge
    EXPECT_TRUE(near(f.at(100.5f, top - 6), kGreen, 2));
    EXPECT_TRUE(near(f.at(100.5f, top + 6), kRed, 2));
    EXPECT_TRUE(near(f.at(100.5f, 0.5f), kGreen, 2));
    EXPECT_TRUE(near(f.at(500.5f, 100.5f), kRed, 2)) << "X is not stretched";
}

TEST_F(NodeMaskTest, BuildingHoldsItsPartsAndGivesThemTheirBlendFunctions) {
    const int objectRefs = object->getOwnerCount();
    const int shapeRefs = shape->getOwnerCount();
    {
        RefPtr<NodeMask> node = NodeMask::createMaskForObject(object, shape);
        EXPECT_EQ(node->object.get(), object.get());
        EXPECT_EQ(node->maskSprite(), shape.get());
        EXPECT_EQ(object->getOwnerCount(), objectRefs + 1);
        EXPECT_EQ(shape->getOwnerCount(), shapeRefs + 1);
        EXPECT_EQ(shape->getBlendFunc(),
                  (engine::BlendFunc{engine::blend::kZero, engine::blend::kOneMinusSrcAlpha}));

        engine::RenderTexture* texture = node->getMasked();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getParent(), node.get());
        EXPECT_EQ(texture->getContentSize(), engine::Size(768, 1024));
        EXPECT_EQ(texture->getPosition(), Vec2(384, 512));
        EXPECT_EQ(texture->getSprite()->getBlendFunc(), engine::BlendFunc::straightAlpha());

        // Another texture is held from now on, but the child shown stays.
        RefPtr<engine::RenderTexture> other = engine::RenderTexture::create(16, 16);
        node->setMasked(other);
        EXPECT_EQ(node->getMasked(), other.get());
        EXPECT_EQ(other->getOwnerCount(), 2);
        EXPECT_EQ(texture->getParent(), node.get());
        EXPECT_EQ(node->getChildrenCount(), 1u);
        node->setMasked(other);
        EXPECT_EQ(other->getOwnerCount(), 2);
        node->setMasked(RefPtr<engine::RenderTexture>(texture));

        // Replacements let go of what they replace.
        RefPtr<Sprite> otherObject = solidSprite(kRed, 10, 10);
        node->setObject(otherObject);
        EXPECT_EQ(object->getOwnerCount(), objectRefs);
        RefPtr<Sprite> otherShape = discSprite({600, 800});
        node->setMask(otherShape);
        EXPECT_EQ(shape->getOwnerCount(), shapeRefs);
        EXPECT_EQ(node->maskSprite(), otherShape.get());
        EXPECT_EQ(otherShape->getBlendFunc(), shape->getBlendFunc());

        shown(node)->maskWithClear(0, 1, 0, 1);
        const Picture p = held(node.get());
        EXPECT_TRUE(near(p.at(5, 5), kRed, 0)) << "the new object is drawn";
        EXPECT_TRUE(near(p.at(200, 450), kGreen, 0)) << "the old mask no longer cuts";
        EXPECT_EQ(p.at(600, 800).a, 0) << "the new mask cuts";
        node->detach();
    }
    EXPECT_EQ(object->getOwnerCount(), objectRefs);
    EXPECT_EQ(shape->getOwnerCount(), shapeRefs);
}

// The editor's arrangement: the object an opaque picture over the whole window (z 0), the underlay
// below it, translucent paint crossing the hole's edge and reaching far outside it (z 2), the mask
// node over them (z 4).
TEST_F(NodeMaskTest, TheUnderlayKeepsEveryPixelWhileOnlyTheHolesNeighbourhoodIsDrawnUnderTheMask) {
    auto backdrop = solidSprite(Rgba{40, 90, 200, 255}, 768, 1024);
    auto paint = solidSprite(Rgba{250, 120, 60, 255}, 500, 300);
    paint->setPosition(50.5f, 380.25f);
    paint->setOpacity(150);
    NodeMask* node = shown(NodeMask::createMaskForObject(backdrop, shape));
    node->setLocalZOrder(4);
    onStage(backdrop, 0);
    onStage(paint, 2);
    node->mask();
    ASSERT_NE(node->getUnderlay(), nullptr);
    onStage(node->getUnderlay(), -1);

    engine::Renderer* renderer = director()->getRenderer();
    renderer->setMeasureFill(true);
    const Picture with = redrawn();
    const double filledWith = renderer->getFilledPixels();
    engine::Rect area;
    ASSERT_TRUE(node->getClipArea(area));
    // The disc's box, (136, 386) to (264, 514), two pixels wider on every side.
    EXPECT_EQ(area, engine::Rect(134, 384, 132, 132));

    NodeMask::setUnderlayEnabled(false);
    EXPECT_FALSE(node->getClipArea(area));
    const Picture without = redrawn();
    const double filledWithout = renderer->getFilledPixels();
    NodeMask::setUnderlayEnabled(true);
    renderer->setMeasureFill(false);

    ASSERT_EQ(with.pixels.size(), without.pixels.size());
    EXPECT_TRUE(with.pixels == without.pixels) << "the frames differ";
    // The paint shows through the hole only; elsewhere the backdrop as the picture holds it.
    EXPECT_TRUE(near(with.at(200.0f, 450.0f), Rgba{163, 108, 117, 255}, 2));
    EXPECT_TRUE(near(with.at(400.0f, 450.0f), Rgba{40, 90, 200, 255}, 0));
    EXPECT_TRUE(near(with.at(500.0f, 600.0f), Rgba{40, 90, 200, 255}, 0)) << "paint outside the hole";
    // Without: the backdrop (the fixture's red one under it left out), the paint and the mask blended
    // over the window. With: the picture unblended over the window, then the red and blue backdrops,
    // the paint and the mask each inside the area alone.
    const double screen = 768.0 * 1024.0;
    const double inArea = 132.0 * 132.0;
    EXPECT_DOUBLE_EQ(filledWithout, 2 * screen + 500.0 * 300.0);
    EXPECT_DOUBLE_EQ(filledWith, screen + 4 * inArea);
    EXPECT_TRUE(errors.empty());
}

// A view squeezed to nine tenths of the window's height, about its bottom, leaves the top tenth beyond
// the picture; the object (taller than the window, as the editor's background) shows there. Anything
// else there turns the underlay off.
TEST_F(NodeMaskTest, OnASqueezedViewTheObjectShowsBeyondThePictureAndNothingElseMayReachThere) {
    struct Case {
        const char* what;
        bool paintBeyond;
    } cases[] = {{"only the object beyond the picture", false}, {"paint beyond the picture", true}};
    // Whole frames: the fill compared is each frame's own, not what changed between them.
    director()->setDamageTracking(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = engine::Node::create();
        view->setScale(1.0f, 0.9f);
        onStage(view, 1);
        auto backdrop = solidSprite(Rgba{40, 90, 200, 255}, 768, 1246);
        backdrop->setPosition(0, -111);
        auto paint = solidSprite(Rgba{250, 120, 60, 255}, 300, 200);
        paint->setPosition(100, c.paintBeyond ? 900.0f : 380.0f);
        paint->setOpacity(150);
        RefPtr<NodeMask> node = NodeMask::createMaskForObject(backdrop, shape);
        view->addChild(node, 4);
        view->addChild(backdrop, 0);
        view->addChild(paint, 2);
        node->mask();
        view->addChild(node->getUnderlay(), -1);

        engine::Renderer* renderer = director()->getRenderer();
        renderer->setMeasureFill(true);
        const Picture with = redrawn();
        const double filledWith = renderer->getFilledPixels();
        NodeMask::setUnderlayEnabled(false);
        const Picture without = redrawn();
        const double filledWithout = renderer->getFilledPixels();
        NodeMask::setUnderlayEnabled(true);
        renderer->setMeasureFill(false);

        EXPECT_TRUE(with.pixels == without.pixels) << "the frames differ";
        // Above the picture: the object, not the red backdrop under the view.
        EXPECT_TRUE(near(with.at(400.0f, 1000.0f), Rgba{40, 90, 200, 255}, 0));
        if (c.paintBeyond) {
            EXPECT_DOUBLE_EQ(filledWith, filledWithout) << "the mask is blended over the window";
        } else {
            EXPECT_NE(filledWith, filledWithout) << "the underlay drew";
        }
        view->detach();
    }
    director()->setDamageTracking(true);
    EXPECT_TRUE(errors.empty());
}

TEST_F(NodeMaskTest, WithoutAnOpaqueObjectOverTheWholePictureTheMaskBlendsOverTheWindowAsBefore) {
    auto cover = solidSprite(Rgba{40, 90, 200, 255}, 768, 1024);
    struct Case {
        const char* what;
        RefPtr<Sprite> object;
        int objectZ;
    } cases[] = {
        {"an object short of the window", object, 0},
        {"a translucent object", solidSprite(Rgba{40, 90, 200, 128}, 768, 1024), 0},
        {"an object above the mask", cover, 5},
    };
    for (const Case& c : cases) {
        NodeMask* node = shown(NodeMask::createMaskForObject(c.object, shape));
        node->setLocalZOrder(4);
        onStage(c.object, c.objectZ);
        node->mask();
        onStage(node->getUnderlay(), -1);
        engine::Rect area;
        EXPECT_FALSE(node->getClipArea(area)) << c.what;
        const Picture with = redrawn();
        NodeMask::setUnderlayEnabled(false);
        const Picture without = redrawn();
        NodeMask::setUnderlayEnabled(true);
        EXPECT_TRUE(with.pixels == without.pixels) << c.what;
        node->getUnderlay()->detach();
        c.object->detach();
        node->detach();
    }
    // The picture made opaque, but with the object hidden while it is shown: the underlay would show
    // through where the object no longer covers it.
    NodeMask* node = shown(NodeMask::createMaskForObject(cover, shape));
    node->setLocalZOrder(4);
    onStage(cover, 0);
    node->mask();
    onStage(node->getUnderlay(), -1);
    engine::Rect area;
    EXPECT_TRUE(node->getClipArea(area));
    cover->setVisible(false);
    EXPECT_FALSE(node->getClipArea(area));
    EXPECT_TRUE(errors.empty());
}

TEST_F(NodeMaskTest, AMissingPartIsReportedAndTheNodeStillMasksWhatItHas) {
    RefPtr<NodeMask> noObject = NodeMask::createMaskForObject(nullptr, shape);
    ASSERT_TRUE(noObject);
    EXPECT_EQ(errorsMentioning("Invalid sprite for object"), 1u);
    EXPECT_EQ(errorsMentioning("Invalid sprite for mask"), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NodeMask.cpp"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("initWithObject"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("line 22"), std::string::npos) << errors[0];
    noObject->maskWithClear(0, 1, 0, 1);
    EXPECT_EQ(held(noObject.get()).at(200, 450).a, 0);
    EXPECT_TRUE(near(held(noObject.get()).at(600, 800), kGreen, 0));

    RefPtr<NodeMask> noMask = NodeMask::createMaskForObject(object, nullptr);
    ASSERT_TRUE(noMask);
    EXPECT_EQ(errorsMentioning("Invalid sprite for mask"), 1u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("line 23"), std::string::npos) << errors[1];
    noMask->mask();
    EXPECT_TRUE(near(held(noMask.get()).at(200, 450), kGreen, 0)) << "nothing cuts";
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace glimmora::test
