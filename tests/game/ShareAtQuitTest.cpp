#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "HandsFixture.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"

namespace glimmora::test {
namespace {

using engine::RenderTexture;

struct Timing {
    const char* name;
    RenderTexture::SaveTiming timing;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Timing& t, std::ostream* os) {
    *os << t.name;
}

// Quitting right after a share still writes the picture and asks the host, rather than dropping them:
// in a window, whose saves go on while frames are drawn, and in a headless run, whose save is not due
// for some frames yet.
class ShareAtQuit : public HandsFixture, public ::testing::WithParamInterface<Timing> {};

TEST_P(ShareAtQuit, QuittingRightAfterAShareWritesThePictureAndAsksTheHostFirst) {
    openHandsView();
    ASSERT_EQ(RenderTexture::getSaveTiming(), RenderTexture::SaveTiming::AfterFixedFrames)
        << "a headless boot";
    RenderTexture::setSaveTiming(GetParam().timing);
    press(view->settingsButton);
    harness->wait(0.6);
    press(view->shareButton);
    const std::string picture = harness->writableDir() + "/Image_Save.png";
    if (GetParam().timing == RenderTexture::SaveTiming::AfterFixedFrames) {
        EXPECT_EQ(harness->host().count("ShowShareDailog"), 0u) << "asked before its frame";
    }
    harness->shutdown();
    RenderTexture::setSaveTiming(RenderTexture::SaveTiming::AfterFixedFrames);

    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
    EXPECT_FALSE(harness->logContains("render texture: save of " + picture +
                                      " dropped: the renderer shut down first"));
    const auto image = engine::loadPng(picture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 768);
    EXPECT_EQ(image->height, 1024);
}

INSTANTIATE_TEST_SUITE_P(ShareAtQuit, ShareAtQuit,
                         ::testing::Values(Timing{"InAWindow", RenderTexture::SaveTiming::Background},
                                           Timing{"Headless", RenderTexture::SaveTiming::AfterFixedFrames}),
                         [](const ::testing::TestParamInfo<Timing>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace glimmora::test
