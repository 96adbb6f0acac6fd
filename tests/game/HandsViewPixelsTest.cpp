#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "FullView.h"
#include "GameHarness.h"
#include "HandLayout.h"
#include "MainScreen.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSplashFrames = 90;
constexpr double kTitleReady = 2.4;  // the play button has arrived and answers
constexpr int kPlayToHandsFrames = 30;
// The first nail is a pale natural one, close to the skin and the background (16 apart at the least), and
// the frames are the same on every run, so a small margin tells drawn from not drawn.
constexpr int kVisible = 8;

bool isPlaceholder(engine::Rgba c) {
    return c.r >= 250 && c.g <= 5 && c.b >= 250;
}

int difference(engine::Rgba a, engine::Rgba b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// From launch through the splash and the title's play button to a drawn hands view.
FullView* openHandsView(GameHarness& harness) {
    if (!harness.launch()) return nullptr;
    harness.frames(kSplashFrames);
    auto* title = harness.runningLayer<MainScreen>();
    if (!title) return nullptr;
    harness.wait(kTitleReady);
    const engine::Rect box = title->playPumpkin->getBoundingBox();
    harness.tap(title->playPumpkin->getParent()->nodeToWorld({box.getMidX(), box.getMidY()}));
    harness.frames(kPlayToHandsFrames);
    return harness.runningLayer<FullView>();
}

struct Nail {
    engine::Sprite* nail = nullptr;
    engine::Sprite* shine = nullptr;
    engine::Vec2 tip;     // inside the nail, near its free edge, in design units
    engine::Vec2 middle;  // over the finger
};

// The left hand's nails as the layout table places them: anchored at the root edge, the shine above.
std::vector<Nail> nailsOf(FullView& view) {
    std::vector<Nail> nails;
    for (const layout::FingerPlacement& f : layout::kLeftFingers) {
        Nail n;
        for (const auto& child : view.getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (!sprite || sprite->getAnchorPoint().y != 0.0f) continue;
            if (sprite->getPosition().distance({static_cast<float>(f.nail.x), static_cast<float>(f.nail.y)}) >
                0.01f)
                continue;
            (sprite->getLocalZOrder() == 0 ? n.nail : n.shine) = sprite;
        }
        if (n.nail) {
            const engine::Size size = n.nail->getContentSize();
            n.tip = n.nail->nodeToWorld({size.width * 0.5f, size.height * 0.8f});
            n.middle = n.nail->nodeToWorld({size.width * 0.5f, size.height * 0.35f});
        }
        nails.push_back(n);
    }
    return nails;
}

TEST(HandsViewPixels, EachNailIsDrawnAtItsFingertipOverTheHandAndTheBackground) {
    GameHarness harness;
    FullView* view = openHandsView(harness);
    ASSERT_NE(view, nullptr);
    const std::vector<Nail> nails = nailsOf(*view);
    ASSERT_EQ(nails.size(), 5u);
    const enginetest::Frame full = harness.frame();

    // The same frame without the shines, without the nails, then with the background alone.
    for (const Nail& n : nails) {
        ASSERT_NE(n.nail, nullptr);
        ASSERT_NE(n.shine, nullptr);
        n.shine->setVisible(false);
    }
    harness.frames(1);
    const enginetest::Frame unshone = harness.frame();
    for (const Nail& n : nails) n.nail->setVisible(false);
    harness.frames(1);
    const enginetest::Frame bare = harness.frame();
    for (const auto& child : view->getChildren()) child->setVisible(child.get() == view->backgroundSprite);
    harness.frames(1);
    const enginetest::Frame background = harness.frame();

    for (size_t i = 0; i < nails.size(); ++i) {
        for (const engine::Vec2 at : {nails[i].tip, nails[i].middle}) {
            SCOPED_TRACE(testing::Message() << "finger " << i + 1 << " at " << at.x << ", " << at.y);
            const engine::Rgba drawn = full.at(at);
            EXPECT_FALSE(isPlaceholder(unshone.at(at)));
            EXPECT_GT(difference(drawn, bare.at(at)), kVisible) << "no nail drawn there";
            EXPECT_GT(difference(drawn, background.at(at)), kVisible) << "only the background shows";
        }
        const engine::Vec2 finger = nails[i].middle;
        EXPECT_GT(difference(bare.at(finger), background.at(finger)), kVisible)
            << "no finger under nail " << i + 1;
    }
    // Away from the hand the background is all there is, read the same way.
    for (const engine::Vec2 far : {engine::Vec2(740.5f, 1010.5f), engine::Vec2(740.5f, 450.5f)}) {
        EXPECT_EQ(difference(full.at(far), background.at(far)), 0) << far.x << ", " << far.y;
        EXPECT_FALSE(isPlaceholder(background.at(far)));
        EXPECT_EQ(background.at(far).a, 255);
    }
}

// A missing nail picture is an error line the test must own, and shows as the magenta placeholder.
TEST(HandsViewPixels, AMissingNailPictureIsAnErrorAndShowsThePlaceholder) {
    const fs::path assets = fs::temp_directory_path() / ("glimmora-assets-" + std::to_string(getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(GLIMMORA_ASSET_DIR)) {
        if (entry.path().filename() != "BigNail_1.png")
            fs::create_symlink(entry.path(), assets / entry.path().filename());
    }
    {
        GameHarness harness;
        harness.setAssetDir(assets.string());
        harness.expectError("texture: cannot load picture \"BigNail_1.png\"");
        FullView* view = openHandsView(harness);
        ASSERT_NE(view, nullptr);
        const std::vector<Nail> nails = nailsOf(*view);
        for (const Nail& n : nails) {
            ASSERT_NE(n.shine, nullptr);
            n.shine->setVisible(false);  // it would tint the square
        }
        harness.frames(1);
        const enginetest::Frame frame = harness.frame();
        for (const Nail& n : nails) {
            ASSERT_NE(n.nail, nullptr);
            EXPECT_TRUE(isPlaceholder(frame.at(n.tip))) << n.tip.x << ", " << n.tip.y;
        }
    }
    fs::remove_all(assets);
}

}  // namespace
}  // namespace glimmora::test
