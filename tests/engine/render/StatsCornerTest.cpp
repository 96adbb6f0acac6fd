#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::RefPtr;
using engine::Sprite;

// The corner the statistics use, with room to spare, in design units from the bottom left.
constexpr float kCornerWidth = 200;
constexpr float kCornerHeight = 110;

class StatsCornerTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(GLIMMORA_ASSET_DIR) / "font64.ttf",
                                   root() / "assets" / "font64.ttf");
        writePicture("red.png", solidPicture(16, 16, kRed));
        writePicture("blue.png", solidPicture(16, 16, kBlue));
        scene = runScene();
    }

    Sprite* add(const char* picture, Vec2 at) {
        RefPtr<Sprite> sprite = Sprite::create(picture);
        sprite->setPosition(at);
        scene->addChild(sprite);
        return sprite.get();
    }

    // Pixels in the corner that differ between two frames.
    static int cornerDifferences(const Frame& a, const Frame& b) {
        int n = 0;
        for (float y = 0.5f; y < kCornerHeight; y += 1.0f) {
            for (float x = 0.5f; x < kCornerWidth; x += 1.0f) {
                const Rgba p = a.at({x, y});
                const Rgba q = b.at({x, y});
                n += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
            }
        }
        return n;
    }

    engine::Scene* scene = nullptr;
};

TEST_F(StatsCornerTest, CornerShowsThePreviousFramesCountsOnlyWhileOn) {
    // The counts of whole frames (a frame that redraws only what changed counts what it drew).
    director()->setDamageTracking(false);
    // Three reds batch into one draw call, the blue makes a second: 2 draws, 4 sprites.
    add("red.png", {400, 600});
    add("red.png", {440, 600});
    add("red.png", {480, 600});
    add("blue.png", {400, 800});

    const Frame off = drawFrame();
    EXPECT_EQ(director()->getLastFrameStats().drawCalls, 2u);
    EXPECT_EQ(director()->getLastFrameStats().sprites, 4u);
    EXPECT_EQ(director()->getStatsText(), "");
    EXPECT_EQ(cornerDifferences(off, drawFrame()), 0);

    director()->setStatsShown(true);
    drawFrame();
    const Frame on = drawFrame();
    // The corner does not count its own backing and text.
    EXPECT_EQ(director()->getLastFrameStats().drawCalls, 2u);
    EXPECT_EQ(director()->getLastFrameStats().sprites, 4u);
    const std::string text = director()->getStatsText();
    EXPECT_NE(text.find("\n2 draws\n4 sprites"), std::string::npos) << text;
    EXPECT_GT(std::strtod(text.c_str(), nullptr), 0.0) << text;
    EXPECT_GT(cornerDifferences(off, on), 100);
    // The scene itself is drawn as before.
    EXPECT_THAT(on.at({440, 600}), IsColor(kRed, 0));
    EXPECT_THAT(on.at({400, 800}), IsColor(kBlue, 0));
    EXPECT_THAT(on.at({600, 300}), IsColor(off.at({600, 300}), 0));

    // A red after the blue breaks the batch: the next frame shows what this one drew.
    add("red.png", {520, 600});
    drawFrame();
    EXPECT_EQ(director()->getLastFrameStats().drawCalls, 3u);
    EXPECT_EQ(director()->getLastFrameStats().sprites, 5u);
    EXPECT_NE(director()->getStatsText().find("\n2 draws\n4 sprites"), std::string::npos);
    drawFrame();
    EXPECT_NE(director()->getStatsText().find("\n3 draws\n5 sprites"), std::string::npos)
        << director()->getStatsText();

    director()->setStatsShown(false);
    const Frame offAgain = drawFrame();
    EXPECT_EQ(director()->getStatsText(), "");
    EXPECT_EQ(cornerDifferences(off, offAgain), 0);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(StatsCornerTest, WhileNothingElseChangesEachFrameRedrawsOnlyTheCorner) {
    add("red.png", {400, 600});
    director()->setStatsShown(true);
    drawFrame();
    drawFrame();
    for (int i = 0; i < 3; ++i) {
        const Frame frame = drawFrame();
        EXPECT_TRUE(director()->wasLastFrameDrawn());
        ASSERT_TRUE(renderer()->lastFrameWasPartial());
        for (const engine::PixelRect& r : renderer()->getLastDamage()) {
            EXPECT_LE(r.x + r.width, kCornerWidth + 2);
            EXPECT_LE(r.y + r.height, kCornerHeight + 2);
        }
        // (Nothing at all when the corner's text came out as the frame before's.)
        // The corner counts what the frame drew of the scene: nothing, it did not change.
        EXPECT_NE(director()->getStatsText().find("\n0 draws\n0 sprites"), std::string::npos)
            << director()->getStatsText();
        EXPECT_THAT(frame.at({400, 600}), IsColor(kRed, 0));
    }
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace rendertest
