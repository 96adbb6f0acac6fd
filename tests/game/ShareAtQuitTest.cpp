#include <gtest/gtest.h>

#include <filesystem>

#include "HandsFixture.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"

namespace glimmora::test {
namespace {

using engine::RenderTexture;

// A window's saves go on while frames are drawn; quitting right after a share still writes the picture
// and asks the host, rather than dropping them.
using ShareAtQuit = HandsFixture;

TEST_F(ShareAtQuit, QuittingRightAfterAShareInAWindowWritesThePictureAndAsksTheHostFirst) {
    openHandsView();
    ASSERT_EQ(RenderTexture::getSaveTiming(), RenderTexture::SaveTiming::InItsFrame) << "a headless boot";
    RenderTexture::setSaveTiming(RenderTexture::SaveTiming::Background);
    press(view->settingsButton);
    harness->wait(0.6);
    press(view->shareButton);
    const std::string picture = harness->writableDir() + "/Image_Save.png";
    harness->shutdown();
    RenderTexture::setSaveTiming(RenderTexture::SaveTiming::InItsFrame);

    EXPECT_EQ(harness->host().count("ShowShareDailog"), 1u);
    EXPECT_FALSE(harness->logContains("render texture: save of " + picture +
                                      " dropped: the renderer shut down first"));
    const auto image = engine::loadPng(picture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 768);
    EXPECT_EQ(image->height, 1024);
}

}  // namespace
}  // namespace glimmora::test
