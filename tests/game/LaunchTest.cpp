/*
 * Launches the game through a GameHarness and checks what the launch leaves in the screen flag,
 * the director, the settings store, the sound journal and the log. Those are reached through
 * globals and singletons, so each test launches first and then reads them, and a failed launch
 * ends the test at its ASSERT_TRUE. The launch tests turn GL off; the splash test takes the
 * harness defaults and moves the game on by counted frames.
 */
#include <gtest/gtest.h>

#include "GameDelegate.h"
#include "GameHarness.h"
#include "GameState.h"
#include "MainScreen.h"
#include "SplashScreen.h"
#include "engine/audio/SoundEngine.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::test {
namespace {

struct ScreenCase {
    int width;
    int height;
    bool tall;
    float designWidth;
    float designHeight;
};

// The design size follows the longer side: 768x1024 for portrait, 1024x768 for landscape,
// 1024x1024 for a square. The tall flag does not follow from proportions alone: 1280x720 and
// 1920x1080 are both 16:9, yet the first is tall and the second is not.
TEST(Launch, ClassifiesTheScreenAndSetsTheDesignResolution) {
    const ScreenCase cases[] = {
        {720, 1280, true, 768, 1024}, {768, 1024, false, 768, 1024},   {1536, 2048, false, 768, 1024},
        {320, 480, false, 768, 1024}, {1920, 1080, false, 1024, 768},  {1280, 720, true, 1024, 768},
        {700, 1000, true, 768, 1024}, {1024, 1024, false, 1024, 1024}, {600, 600, false, 1024, 1024},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        GameHarness harness({.width = c.width, .height = c.height, .withGL = false});
        ASSERT_TRUE(harness.launch());
        EXPECT_EQ(isIphone5, c.tall);
        const engine::Size design = engine::Director::getInstance()->getDesignSize();
        EXPECT_FLOAT_EQ(design.width, c.designWidth);
        EXPECT_FLOAT_EQ(design.height, c.designHeight);
    }
}

TEST(Launch, SetsUpViewStoreAndMusicInOrder) {
    GameHarness harness({.withGL = false});
    ASSERT_TRUE(harness.launch());
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(director->getView()->getViewName(), "SampleProject");
    EXPECT_FALSE(director->isStatsShown());
    EXPECT_DOUBLE_EQ(director->getFrameInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(engine::SettingsStore::getInstance()->getFloat("AdScaleRatio", 0.0f), 1.0f);
    EXPECT_NE(harness.runningLayer<SplashScreen>(), nullptr);

    // The size is asserted before the indexing below. Positions 0 and 1 fix the order: the looping
    // music is requested first and its volume is set second, so a sound requested earlier in the
    // launch would fail here.
    const auto& journal = engine::SoundEngine::getInstance()->getJournal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0].request, "music");
    EXPECT_EQ(journal[0].name, "Background_Music.mp3");
    EXPECT_TRUE(journal[0].loop);
    EXPECT_EQ(journal[1].request, "music-volume");
    EXPECT_FLOAT_EQ(journal[1].volume, 0.1f);
    EXPECT_TRUE(harness.logContains("sound: music Background_Music.mp3 loop"));
    EXPECT_TRUE(harness.logContains("sound: music-volume 0.1"));
}

// All 20 flags (two hands, five fingers, two keys each) are stored as true and flushed before the
// shutdown, so the second launch has to overwrite them.
TEST(Launch, EveryNailFlagReadsFalseAfterALaunchEvenWhenStoredTrue) {
    GameHarness harness({.withGL = false});
    ASSERT_TRUE(harness.launch());
    auto* store = engine::SettingsStore::getInstance();
    for (int hand = 0; hand <= 1; ++hand) {
        for (int finger = 1; finger <= 5; ++finger) {
            store->setBool(game::nailCreateKey(hand, finger), true);
            store->setBool(game::nailEditedKey(hand, finger), true);
        }
    }
    store->flush();
    harness.shutdown();

    ASSERT_TRUE(harness.launch());
    store = engine::SettingsStore::getInstance();
    for (int hand = 0; hand <= 1; ++hand) {
        for (int finger = 1; finger <= 5; ++finger) {
            // The fallback passed here is true, so a key that was merely erased would read true
            // and fail; the launch must store false.
            EXPECT_FALSE(store->getBool(game::nailCreateKey(hand, finger), true)) << hand << finger;
            EXPECT_FALSE(store->getBool(game::nailEditedKey(hand, finger), true)) << hand << finger;
        }
    }
}

TEST(Launch, BackgroundAndForegroundPauseAndResumeSound) {
    GameHarness harness({.withGL = false});
    ASSERT_TRUE(harness.launch());
    auto* director = engine::Director::getInstance();
    harness.app()->onBackground();
    EXPECT_FALSE(director->isFrameLoopRunning());
    EXPECT_TRUE(harness.logContains("sound: pause-music"));
    EXPECT_TRUE(harness.logContains("sound: pause-effects"));
    harness.app()->onForeground();
    EXPECT_TRUE(director->isFrameLoopRunning());
    EXPECT_TRUE(harness.logContains("sound: resume-music"));
    EXPECT_TRUE(harness.logContains("sound: resume-effects"));
}

TEST(Splash, LastsOneAndAHalfSecondsWhateverIsTouched) {
    GameHarness harness;
    ASSERT_TRUE(harness.launch());
    // 1.5 s is 90 frames; taps, drags and the back key take frames too but change nothing else.
    harness.tap({384, 512});                   // 2 frames
    harness.drag({100, 100}, {600, 900}, 10);  // 12 frames
    harness.keyBack();                         // 1 frame
    // The input above used 2 + 12 + 1 = 15 frames, so these 74 bring the count to 89, the last
    // frame on which the splash still stands. The single frame further down is the 90th.
    harness.frames(90 - 15 - 1);
    EXPECT_NE(harness.runningLayer<SplashScreen>(), nullptr);
    EXPECT_TRUE(harness.host().total() == 0);
    EXPECT_TRUE(harness.logContains("Vec2(384.00,512.00)"));  // where the tap ended, in the layer's space
    EXPECT_TRUE(harness.logContains("Vec2(600.00,900.00)"));
    harness.frames(1);
    EXPECT_NE(harness.runningLayer<MainScreen>(), nullptr);
}

}  // namespace
}  // namespace glimmora::test
