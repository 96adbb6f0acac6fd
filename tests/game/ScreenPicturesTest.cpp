// The title and the hands view are built from pictures decoded while the screen before them showed:
// building them decodes nothing on the main thread, so a picture a screen gains must join its list.
#include <chrono>
#include <thread>

#include "HandsFixture.h"
#include "ScreenPictures.h"

namespace glimmora::test {
namespace {

// What was asked ahead, decoded and uploaded, as the frames would in time.
void finishDecodingAhead() {
    engine::Textures* textures = engine::Textures::getInstance();
    for (int i = 0; i < 10000 && textures->uploadPrefetched(size_t{1} << 30); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(textures->uploadPrefetched(0)) << "still decoding after ten seconds";
}

class ScreenPicturesTest : public HandsFixture {};

TEST_F(ScreenPicturesTest, TheTitleAndTheHandsViewAreBuiltWithNothingLeftToDecode) {
    isSoundOnOff = true;
    isMusicOnOff = true;
    harness = std::make_unique<GameHarness>();
    ASSERT_TRUE(harness->launch());
    harness->frames(1);
    finishDecodingAhead();
    engine::Textures* textures = engine::Textures::getInstance();
    const size_t beforeTitle = textures->getColdLoads();
    harness->frames(kSplashFrames);
    MainScreen* title = harness->runningLayer<MainScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textures->getColdLoads(), beforeTitle) << "the title read pictures not in titlePictures()";

    harness->wait(2.0);
    finishDecodingAhead();
    const size_t beforeHands = textures->getColdLoads();
    harness->tap(pressPoint(title->playPumpkin));
    harness->wait(0.5);
    adopt();
    harness->frames(2);
    EXPECT_EQ(textures->getColdLoads(), beforeHands)
        << "the hands view read pictures not in handsViewPictures()";
}

}  // namespace
}  // namespace glimmora::test
