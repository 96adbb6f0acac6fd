/*
 * Renders skeletons and particle systems into a headless view and judges them by the pixels read
 * back. A test calls open() first, which creates the view, gives it to the director and starts the
 * scene. It then adds its node and steps frames before it looks at the picture. Color checks allow
 * a small tolerance.
 */
#include <cstdlib>
#include <utility>
#include <vector>

#include "FxTestSupport.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonNode.h"
#include "engine/scene/Scene.h"
#include "engine/view/HeadlessView.h"

namespace fxtest {
namespace {

using engine::Rgba;
using engine::Vec2;

// A headless frame whose pixels are design units one to one (or halved for the full design size).
class FxDrawTest : public FxTest {
  protected:
    void open(int widthPx, int heightPx, float designW, float designH) {
        view_ = engine::HeadlessView::create("fx", widthPx, heightPx);
        ASSERT_TRUE(view_);
        view_->setDesignSize(designW, designH);
        director()->setView(view_);
        scene_ = engine::Scene::create();
        director()->runFirstScene(scene_);
    }

    static void step(int frames) { stepFrames(frames); }

    std::vector<uint8_t> frame() {
        enginetest::Frame read = enginetest::Frame::read(*view_);
        EXPECT_EQ(static_cast<size_t>(read.width) * read.height * 4, read.pixels.size());
        // The explicit move is needed because a member of a local object would otherwise be copied
        // on return.
        return std::move(read.pixels);
    }

    Rgba pixelAt(Vec2 p) { return enginetest::Frame::read(*view_).at(p); }

    engine::RefPtr<engine::HeadlessView> view_;
    engine::RefPtr<engine::Scene> scene_;
};

void expectColorNear(Rgba actual, Rgba expected) {
    // Allows 8 steps per channel and leaves alpha out.
    EXPECT_NEAR(actual.r, expected.r, 8);
    EXPECT_NEAR(actual.g, expected.g, 8);
    EXPECT_NEAR(actual.b, expected.b, 8);
}

TEST_F(FxDrawTest, SkeletonDrawsEachRegionUprightInSlotOrder) {
    open(64, 64, 64, 64);
    auto node = engine::SkeletonNode::create("tiny.json", "tiny.atlas", 1.0f);
    ASSERT_TRUE(node);
    node->setPosition(32, 20);
    node->setScale(2);
    scene_->addChild(node);
    step(1);
    // Body: 12..52 by 20..40, its region orange above red. Hand: 48..56 by 36..44, blue, drawn later.
    struct Probe {
        Vec2 at;
        Rgba color;
    };
    // The point (50, 38) lies inside both body and hand, so blue there proves that the hand is
    // drawn over the body. The last probe hits the empty background.
    const Probe probes[] = {
        {{20, 35}, {255, 128, 0, 255}}, {{20, 25}, {200, 0, 0, 255}}, {{54, 42}, {0, 0, 255, 255}},
        {{50, 38}, {0, 0, 255, 255}},   {{5, 5}, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
        expectColorNear(pixelAt(p.at), p.color);
    }
}

TEST_F(FxDrawTest, GeneratedCharacterLooksDifferentHalfASecondApartInIdle) {
    engine::Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    open(384, 512, 768, 1024);
    auto node = engine::SkeletonNode::create("Main.json", "Main.atlas", 1.0f);
    ASSERT_TRUE(node);
    node->setPosition(174.84f, 29.79f);
    ASSERT_TRUE(node->setAnimation(0, "Idle", true));
    scene_->addChild(node);

    step(30);
    const auto early = frame();
    step(30);
    const auto later = frame();
    ASSERT_EQ(early.size(), later.size());
    size_t drawn = 0, changed = 0;
    for (size_t i = 0; i < early.size(); i += 4) {
        // Counts a pixel as drawn if its red, green and blue sum to more than zero. The loop
        // advances four bytes, one pixel, at a time.
        drawn += early[i] + early[i + 1] + early[i + 2] > 0 ? 1 : 0;
        int diff = 0;
        for (size_t c = 0; c < 3; ++c) diff += std::abs(early[i + c] - later[i + c]);
        // The three channel differences are added up, so a shift of 8 in each gives 24 and does
        // not count as a change yet.
        changed += diff > 24 ? 1 : 0;
    }
    EXPECT_GT(drawn, 2000u);  // a character about 300 units tall at half a pixel per unit
    EXPECT_GT(changed, 50u);
}

TEST_F(FxDrawTest, ParticlesOutsideTheVisibleAreaAreNotSubmitted) {
    open(64, 64, 64, 64);
    auto system = engine::ParticleSystem::create("still.plist");
    ASSERT_TRUE(system);
    system->setPosition(32, 32);
    scene_->addChild(system);
    step(6);
    const size_t inView = system->getParticles().size();
    // Without this the next comparison could pass as 0 == 0.
    ASSERT_GT(inView, 0u);
    EXPECT_EQ(system->getLastDrawnCount(), inView);
    const Rgba glow = pixelAt({32, 32});
    EXPECT_GT(glow.r + glow.g + glow.b, 100);

    // Parked where the nail editor keeps it: it goes on emitting there, but draws only what is left here.
    system->setPosition(23424, 234234240);
    step(6);
    // Particles already emitted stay where they were when the system moves, so the drawn count
    // holds while the total grows with new ones far away.
    EXPECT_GT(system->getParticles().size(), inView);
    EXPECT_EQ(system->getLastDrawnCount(), inView);
    step(30);
    // By now the old particles have expired. Live ones still exist, so the zero below comes from
    // leaving them out and not from an empty system.
    EXPECT_GT(system->getParticles().size(), 0u);
    EXPECT_EQ(system->getLastDrawnCount(), 0u);
    const Rgba dark = pixelAt({32, 32});
    EXPECT_EQ(dark.r + dark.g + dark.b, 0);
}

}  // namespace
}  // namespace fxtest
