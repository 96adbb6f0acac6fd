// A lost GL context (a phone's GL view loses it when the app pauses) and a new one in its place:
// every picture, program and render texture comes back, the render textures with what they held.
#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "ZipArchive.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::RefPtr;
using engine::RenderTexture;
using engine::Sprite;
using engine::Texture;

class ContextLossTest : public RenderTest {
  protected:
    // The new context in place of the old, as the view and then the director are told.
    void loseContext(bool prepared) {
        if (prepared) director()->prepareContextLoss();
        ASSERT_TRUE(view->renewContext());
        director()->onContextLost();
    }

    // What a painted canvas and a captured design look like: soft discs in tinted colours, over
    // transparent, some of it in the canvas's own sprite, some kept only as a texture (the canvas
    // node itself gone, as when a nail's design is cut out).
    void buildScene() {
        writePicture("disc.png", softDisc(48, 14, 22));
        writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
        engine::Scene* scene = runScene();
        canvas_ = RenderTexture::create(300, 200);
        canvas_->setPosition(200, 700);
        scene->addChild(canvas_);
        for (int i = 0; i < 5; ++i)
            paint(Vec2(40.0f + 45.0f * i, 60.0f + 20.0f * i),
                  engine::Rgb{255, 40, static_cast<uint8_t>(40 * i)});

        RefPtr<RenderTexture> capture = RenderTexture::create(128, 128);
        auto quarters = Sprite::create("quarters.png");
        quarters->setPosition(64, 64);
        quarters->setRotation(30);
        capture->begin();
        capture->drawNode(quarters);
        capture->end();
        design_ = capture->getTexture();
        auto shown = Sprite::fromTexture(design_);
        shown->setFlippedY(true);
        shown->setPosition(550, 300);
        scene->addChild(shown);

        auto picture = Sprite::create("quarters.png");
        picture->setPosition(150, 250);
        picture->setColor({200, 255, 120});
        scene->addChild(picture);
        // Made from pixels, as labels are.
        Image stripes = quarterPicture(32, kGreen, kBlue, kWhite, kRed);
        RefPtr<Texture> pixels = Texture::fromPixels(std::move(stripes.pixels), 32, 32);
        auto made = Sprite::fromTexture(pixels);
        made->setPosition(384, 950);
        made->setScale(3.5f);
        scene->addChild(made);
    }

    void paint(const Vec2& at, const engine::Rgb& color) {
        auto disc = Sprite::create("disc.png");
        disc->setPosition(at);
        disc->setColor(color);
        canvas_->begin();
        canvas_->drawNode(disc);
        canvas_->end();
    }

    RefPtr<RenderTexture> canvas_;
    RefPtr<Texture> design_;
};

TEST_F(ContextLossTest, TheFrameAfterANewContextIsTheFrameBeforeItPixelForPixel) {
    buildScene();
    const Frame before = drawFrame();
    const Image canvasBefore = canvas_->readPixels();
    loseContext(true);
    const Frame after = drawFrame();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels) << "the frame changed across the context loss";
    EXPECT_TRUE(canvas_->readPixels().pixels == canvasBefore.pixels);
    EXPECT_TRUE(director()->wasLastFrameDrawn());
    EXPECT_EQ(director()->getContextLossCount(), 1u);
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

TEST_F(ContextLossTest, ACanvasGoesOnTakingPaintInTheNewContextAsInTheOld) {
    buildScene();
    drawFrame();
    loseContext(true);
    paint({250, 150}, {40, 40, 255});
    const Frame withLoss = drawFrame();
    const Image canvasWithLoss = canvas_->readPixels();

    // The same strokes without the loss, in a fresh engine.
    enginetest::resetEngine();
    SetUp();
    buildScene();
    drawFrame();
    paint({250, 150}, {40, 40, 255});
    const Frame without = drawFrame();
    EXPECT_TRUE(withLoss.pixels == without.pixels);
    EXPECT_TRUE(canvasWithLoss.pixels == canvas_->readPixels().pixels);
}

// Twice in a row, and with work queued between frames when the context goes.
TEST_F(ContextLossTest, LossesInARowAndQueuedWorkKeepEveryPicture) {
    buildScene();
    const Frame before = drawFrame();
    loseContext(true);
    loseContext(true);
    paint({100, 40}, {0, 200, 0});  // queued, not drawn yet
    loseContext(true);
    const Frame after = drawFrame();
    EXPECT_EQ(director()->getContextLossCount(), 3u);
    EXPECT_FALSE(after.pixels == before.pixels);
    EXPECT_THAT(after.at(canvas_->getPosition() + Vec2(100 - 150, 40 - 100)),
                IsColor(Rgba({0, 200, 0, 255}), 2));
    EXPECT_THAT(after.at({550, 300}), IsColor(before.at({550, 300}), 0));
}

// Unprepared, the pictures of assets and of pixels still come back, but what render textures held is
// gone: they start again transparent, and a warning says how many.
TEST_F(ContextLossTest, AnUnpreparedLossBringsRenderTexturesBackTransparentWithAWarning) {
    buildScene();
    const Frame before = drawFrame();
    loseContext(false);
    const Frame after = drawFrame();
    EXPECT_THAT(after.at({150 - 16, 250 + 16}), IsColor(before.at({150 - 16, 250 + 16}), 0));
    EXPECT_THAT(after.at({550, 300}), IsColor(kBlack, 0));
    const Image canvas = canvas_->readPixels();
    EXPECT_TRUE(std::all_of(canvas.pixels.begin(), canvas.pixels.end(), [](uint8_t b) { return b == 0; }));
    size_t warnings = 0;
    for (const auto& line : log.at(engine::LogLevel::Warn))
        warnings += line.message ==
                    "2 render texture(s) went with the old context unkept: they start again transparent";
    EXPECT_EQ(warnings, 1u);
}

// Kept copies are of the moment they were taken: drawing on in the same context makes them stale, so
// they go, and a later loss cannot bring back an old picture.
TEST_F(ContextLossTest, DrawingOnInTheSameContextLetsTheKeptCopiesGo) {
    buildScene();
    drawFrame();
    director()->prepareContextLoss();
    paint({150, 100}, {0, 0, 255});
    const Frame drawn = drawFrame();
    EXPECT_THAT(drawn.at(canvas_->getPosition() + Vec2(0, 0)), IsColor(Rgba({0, 0, 255, 255}), 2));
    loseContext(false);
    EXPECT_THAT(drawFrame().at(canvas_->getPosition() + Vec2(0, 0)), IsColor(kBlack, 0));
}

// A render texture made after the loss starts transparent, whatever the old context's spare storage.
TEST_F(ContextLossTest, RenderTexturesMadeAfterTheLossStartTransparent) {
    buildScene();
    drawFrame();
    canvas_->detach();
    canvas_.reset();  // its storage kept as a spare in the old context
    loseContext(true);
    auto fresh = RenderTexture::create(300, 200);
    const Image picture = fresh->readPixels();
    ASSERT_EQ(picture.width, 300);
    EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

// Pictures read from an archive read themselves again from it for the new context.
TEST_F(ContextLossTest, PicturesFromAnArchiveReadThemselvesAgain) {
    writePicture("quarters.png", quarterPicture(64, kRed, kGreen, kBlue, kWhite));
    std::string error;
    const auto apk = root() / "game.apk";
    ASSERT_TRUE(
        enginetest::writeZip(apk, enginetest::entriesOfDirectory(root() / "assets", "assets/"), error))
        << error;
    ASSERT_TRUE(engine::Files::getInstance()->setAssetArchive(apk.string()));
    std::filesystem::remove_all(root() / "assets");
    auto picture = Sprite::create("quarters.png");
    picture->setPosition(100, 100);
    runScene()->addChild(picture);
    const Frame before = drawFrame();
    EXPECT_TRUE(picture->getTexture()->getPixels().empty());  // uploaded, so let go
    loseContext(true);
    const Frame after = drawFrame();
    EXPECT_THAT(after.at({84, 116}), IsColor(kRed, 0));
    EXPECT_THAT(after.at({116, 84}), IsColor(kWhite, 0));
    EXPECT_TRUE(after.pixels == before.pixels);
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
}

// Only the area drawn into is kept: a wide canvas with a dot of paint costs the dot.
TEST_F(ContextLossTest, OnlyTheDrawnAreaOfARenderTextureIsKept) {
    writePicture("disc.png", softDisc(48, 14, 22));
    engine::Scene* scene = runScene();
    canvas_ = RenderTexture::create(768, 1024);
    canvas_->setPosition(384, 512);
    scene->addChild(canvas_);
    paint({300, 400}, {255, 255, 255});
    const Frame before = drawFrame();
    log.clear();
    director()->prepareContextLoss();
    bool said = false;
    for (const auto& line : log.at(engine::LogLevel::Info))
        said = said || line.message.rfind("kept 1 render texture(s) for a new context: 0.0 MB", 0) == 0;
    EXPECT_TRUE(said);  // a 48x48 dot is 9 KB, not the canvas's 3 MB
    ASSERT_TRUE(view->renewContext());
    director()->onContextLost();
    EXPECT_TRUE(drawFrame().pixels == before.pixels);
}

// Nothing to keep or renew without a context: the calls say so or do nothing, and nothing breaks.
TEST(ContextLossWithoutContext, AViewWithoutAContextHasNothingToRenew) {
    enginetest::resetEngine();
    enginetest::LogCapture log;
    auto view = engine::View::withoutContext("bare", 100, 100);
    auto* director = engine::Director::getInstance();
    director->setView(view);
    director->prepareContextLoss();
    EXPECT_FALSE(view->renewContext());
    director->onContextLost();
    director->step(enginetest::kFrame);
    EXPECT_EQ(log.errorsMentioning("no GL context of its own to renew"), 1u);
    enginetest::resetEngine();
}

// A render texture's drawn area read back (alone, or cut from the whole) and made into a picture again
// (as the game's album keeps captured designs in files) draws as the original did, texel for texel; its
// texels wait on the CPU until its first draw, and a prepared loss that does not come leaves them there.
TEST_F(ContextLossTest, APictureMadeFromReadBackTexelsDrawsAsTheOriginalAndKeepsThemUntilDrawn) {
    buildScene();
    engine::Scene* scene = director()->getRunningScene();
    auto shown = Sprite::fromTexture(design_);
    shown->setFlippedY(true);
    shown->setPosition(300, 500);
    shown->setRotation(20);
    shown->setScale(0.7f);
    scene->addChild(shown);
    const Frame original = drawFrame();

    engine::Rect drawn;
    ASSERT_TRUE(design_->getContentTexels(drawn));
    const int x = static_cast<int>(std::floor(drawn.getMinX()));
    const int y = static_cast<int>(std::floor(drawn.getMinY()));
    const int w = static_cast<int>(std::ceil(drawn.getMaxX())) - x;
    const int h = static_cast<int>(std::ceil(drawn.getMaxY())) - y;
    std::vector<uint8_t> whole;
    renderer()->readRenderTarget(design_.get(),
                                 [&](std::vector<uint8_t> rgba, int, int) { whole = std::move(rgba); });
    renderer()->flush();
    ASSERT_EQ(whole.size(), static_cast<size_t>(design_->getWidth() * design_->getHeight() * 4));
    const auto texelsOfArea = [&] {
        std::vector<uint8_t> area;
        for (int row = y; row < y + h; ++row) {
            const auto from = whole.begin() + (static_cast<ptrdiff_t>(row) * design_->getWidth() + x) * 4;
            area.insert(area.end(), from, from + w * 4);
        }
        return area;
    };

    // The area alone reads back as the same texels, and an area past the edge is clipped to it.
    std::vector<uint8_t> area;
    int areaWidth = 0, areaHeight = 0;
    renderer()->readRenderTarget(design_.get(), engine::Rect(x, y, w, h),
                                 [&](std::vector<uint8_t> rgba, int aw, int ah) {
                                     area = std::move(rgba);
                                     areaWidth = aw;
                                     areaHeight = ah;
                                 });
    int clippedWidth = 0, clippedHeight = 0;
    renderer()->readRenderTarget(design_.get(), engine::Rect(design_->getWidth() - 10, 5, 40, 20),
                                 [&](std::vector<uint8_t>, int cw, int ch) {
                                     clippedWidth = cw;
                                     clippedHeight = ch;
                                 });
    renderer()->flush();
    EXPECT_EQ(areaWidth, w);
    EXPECT_EQ(areaHeight, h);
    EXPECT_TRUE(area == texelsOfArea());
    EXPECT_EQ(clippedWidth, 10);
    EXPECT_EQ(clippedHeight, 20);

    for (const bool throughAPreparedLoss : {false, true}) {
        SCOPED_TRACE(throughAPreparedLoss ? "a prepared loss that does not come" : "drawn at once");
        RefPtr<Texture> copy = Texture::renderTargetWithTexels(design_->getWidth(), design_->getHeight(), x,
                                                               y, w, h, texelsOfArea(), drawn);
        ASSERT_NE(copy, nullptr);
        shown->setTexture(copy);
        if (throughAPreparedLoss) {
            shown->setVisible(false);
            drawFrame();
            director()->prepareContextLoss();
            drawFrame();  // the context survived: the copies of what GL holds go, not these texels
            shown->setVisible(true);
        }
        const Frame again = drawFrame();
        EXPECT_EQ(again.pixels, original.pixels);
        shown->setTexture(design_);
    }
    EXPECT_EQ(Texture::renderTargetWithTexels(64, 64, 60, 0, 8, 8, std::vector<uint8_t>(8 * 8 * 4), drawn),
              nullptr);
    EXPECT_EQ(log.errors().size(), 1u) << "an area past the picture's edge is refused with a line";
}

}  // namespace
}  // namespace rendertest
