/*
 * Plays the title screen frame by frame and checks its buttons, its animated title and character,
 * the requests to the host and the reset of the game-wide state. Each test boots a harness, runs
 * through the splash and then moves to chosen moments of the title's own clock, because what a tap
 * does depends on which animation is running. Results are read from running action counts, the
 * sound journal, the log and the host's call counts.
 */
#include <gtest/gtest.h>

#include "FullView.h"
#include "GameHarness.h"
#include "GameState.h"
#include "MainScreen.h"
#include "engine/audio/SoundEngine.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::test {
namespace {

// At 60 frames a second this is 1.5 seconds.
constexpr int kSplashFrames = 90;

// Counts play requests of one effect in the journal. Sounds played while the screen was built
// count too, so title.mp3 already stands at 1 before the first tap.
size_t effectCount(const std::string& name) {
    size_t n = 0;
    for (const auto& r : engine::SoundEngine::getInstance()->getJournal()) {
        n += (r.request == "effect" && r.name == name) ? 1 : 0;
    }
    return n;
}

// Centre of a node's bounding box, in the world (design units), where a finger would press it.
engine::Vec2 pressPoint(engine::Node* node) {
    // The box is in the parent's coordinates, so the parent does the conversion; the node itself
    // would apply its own position twice. The node needs a parent, and a moving one has to be
    // asked again before each tap.
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->nodeToWorld({box.getMidX(), box.getMidY()});
}

// Keeps count of the frames spent on the title, so that a test can name moments in seconds. Frames
// run directly on the harness are not counted, so until() must not be used after them.
class TitleScreen : public ::testing::Test {
  protected:
    void open(HarnessOptions options = {}) {
        harness = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(harness->launch());
        harness->frames(kSplashFrames);
        title = harness->runningLayer<MainScreen>();
        ASSERT_NE(title, nullptr);
    }
    // Advances to a moment of the title screen's own clock.
    void until(double seconds) {
        // A tap's frames are part of the clock: until(1.7) stops at frame 102, a tap brings it to
        // 104, and until(2.4) then runs the 40 frames left to 144. Time cannot go back, hence the
        // check below.
        const int frame = static_cast<int>(std::lround(seconds * 60.0));
        ASSERT_GE(frame, framesOnTitle);
        harness->frames(frame - framesOnTitle);
        framesOnTitle = frame;
    }
    void tap(const engine::Vec2& point) {
        harness->tap(point);
        framesOnTitle += 2;
    }

    std::unique_ptr<GameHarness> harness;
    MainScreen* title = nullptr;
    int framesOnTitle = 0;
};

// A tap during the slide is ignored, one after it is accepted, and a further one finds the touches
// off. The hands view must appear exactly on the thirtieth frame and not before.
TEST_F(TitleScreen, PlayActsOnlyOnceItHasArrivedAndOpensTheHandsViewHalfASecondLater) {
    open();
    until(1.7);  // still sliding in: two actions run on it
    tap(pressPoint(title->playPumpkin));
    until(2.4);
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);
    EXPECT_EQ(effectCount("6_bottom_icon_click.mp3"), 0u);

    tap(pressPoint(title->playPumpkin));
    EXPECT_EQ(effectCount("6_bottom_icon_click.mp3"), 1u);
    tap(pressPoint(title->playPumpkin));  // touches are off now
    EXPECT_EQ(effectCount("6_bottom_icon_click.mp3"), 1u);
    // Half a second is 30 frames. The ignored tap used two of them and one is kept for the step
    // below, so 27 run here.
    harness->frames(30 - 2 - 1);
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);
    // Built meanwhile, off stage, so the frame that shows it only draws it.
    EXPECT_TRUE(harness->logContains("Full A1"));
    harness->frames(1);
    EXPECT_NE(harness->runningLayer<FullView>(), nullptr);
    // Still one line after the change: the view built ahead is the one shown, not a second one.
    EXPECT_EQ(harness->logCount("Full A1"), 1u);
}

TEST_F(TitleScreen, TwoQuickTapsOnMoreAskOnceAndATapAfterTheSquashAsksAgain) {
    open();
    until(2.0);
    tap(pressPoint(title->moreButton));
    // Lands while the button is still squashing from the first tap, so it must not ask again.
    tap(pressPoint(title->moreButton));
    harness->wait(0.5);
    EXPECT_EQ(harness->host().count("moreApps"), 1u);
    EXPECT_TRUE(harness->logContains("host: moreApps"));
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);

    harness->wait(0.1);
    EXPECT_EQ(title->moreButton->getRunningActionCount(), 2u);
    tap(pressPoint(title->moreButton));
    harness->wait(0.5);
    EXPECT_EQ(harness->host().count("moreApps"), 2u);
}

// Uses the number of running actions to tell rest from reaction: a reaction adds one action to the
// title part and two to each pumpkin.
TEST_F(TitleScreen, TitleReactsOnlyAfterItsIntroAndNotWhileReacting) {
    open();
    const size_t pumpkinActions = title->rightPumpkin->getRunningActionCount();
    until(1.0);
    tap(pressPoint(title->titlePart3));
    EXPECT_EQ(effectCount("title.mp3"), 1u);  // only the one played when the screen was built
    EXPECT_EQ(title->rightPumpkin->getRunningActionCount(), pumpkinActions);

    until(2.5);
    ASSERT_EQ(title->titlePart1->getRunningActionCount(), 1u);
    const size_t before = title->rightPumpkin->getRunningActionCount();
    tap(pressPoint(title->titlePart1));
    EXPECT_EQ(effectCount("title.mp3"), 2u);
    EXPECT_EQ(title->titlePart1->getRunningActionCount(), 2u);
    EXPECT_EQ(title->rightPumpkin->getRunningActionCount(), before + 2);
    EXPECT_EQ(title->leftPumpkin->getRunningActionCount(), before + 2);

    // The reaction began at 2.5 seconds and ends at about 4.4, so a tap at 3.5 is ignored and one
    // at 4.6 starts the next.
    until(3.5);  // the 1.9 s reaction still runs
    tap(pressPoint(title->titlePart2));
    EXPECT_EQ(effectCount("title.mp3"), 2u);
    until(4.6);
    tap(pressPoint(title->titlePart4));
    EXPECT_EQ(effectCount("title.mp3"), 3u);
}

// The tag is the character's state: 1 while it reacts and 0 when it idles. A tap one second in is
// ignored; after 2.3 seconds more it is taken again.
TEST_F(TitleScreen, CharacterReactsOnceUntilItIdlesAgain) {
    open();
    ASSERT_NE(title->character, nullptr);
    until(2.0);
    tap(pressPoint(title->character));
    EXPECT_EQ(title->character->getTag(), 1);
    EXPECT_EQ(effectCount("happy2.mp3"), 1u);
    harness->wait(1.0);
    tap(pressPoint(title->character));
    EXPECT_EQ(effectCount("happy2.mp3"), 1u);
    harness->wait(2.3);
    EXPECT_EQ(title->character->getTag(), 0);
    tap(pressPoint(title->character));
    EXPECT_EQ(effectCount("happy2.mp3"), 2u);
}

TEST_F(TitleScreen, BackKeyAsksTheHostForTheExitDialog) {
    open();
    harness->keyBack();
    EXPECT_EQ(harness->host().count("showExitDialog"), 1u);
    EXPECT_TRUE(harness->logContains("host: showExitDialog"));
    const auto& journal = engine::SoundEngine::getInstance()->getJournal();
    // The next line looks two entries back from the end, so the journal must hold at least two.
    ASSERT_GE(journal.size(), 2u);
    // The order matters: stopping the effects after the tap sound would cut that sound off.
    EXPECT_EQ(journal[journal.size() - 2].request, "stop-effects");
    EXPECT_EQ(journal.back().name, "tap.mp3");
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);
}

// The host lacks both methods. The requests are still logged, but nothing is counted as called,
// and the game stays on the title without asking to end.
TEST_F(TitleScreen, AHostWithoutTheMethodsLeavesTheGameAsItIs) {
    open();
    harness->host().missing = {"moreApps", "showExitDialog"};
    until(2.0);
    tap(pressPoint(title->moreButton));
    harness->wait(0.5);
    harness->keyBack();
    EXPECT_TRUE(harness->host().total() == 0);
    EXPECT_TRUE(harness->logContains("host: moreApps"));
    EXPECT_TRUE(harness->logContains("host: showExitDialog"));
    EXPECT_FALSE(harness->logContains("MoreApps done"));
    EXPECT_EQ(harness->runningLayer<MainScreen>(), title);
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(TitleScreen, BuildLogsAndResetsTheGameWideState) {
    open();
    for (const char* line : {"M_3", "M_4", "M_5", "M_6", "Idle", "Idle_EB", "Tap"}) {
        EXPECT_TRUE(harness->logContains(line)) << line;
    }
    // Play, change the state, come back: the title resets it.
    Background_No = 5;
    Skin_No = 3;
    Left_Nail_No = 7;
    Right_Nail_No = 9;
    isAnyRightNailEdited = true;
    isLeftOrRightHand = false;
    LastFinger = 4;
    isAnyLeftNailEdited = true;
    engine::SettingsStore::getInstance()->setBool(game::nailCreateKey(1, 3), true);
    isMusicOnOff = false;
    engine::Director::getInstance()->replaceScene(MainScreen::createScene());
    EXPECT_EQ(Background_No, 1);
    EXPECT_EQ(Skin_No, 1);
    EXPECT_EQ(Left_Nail_No, 1);
    EXPECT_EQ(Right_Nail_No, 1);
    EXPECT_FALSE(isAnyRightNailEdited);
    EXPECT_TRUE(isLeftOrRightHand);
    EXPECT_EQ(LastFinger, 1);
    EXPECT_FALSE(isAnyLeftNailEdited);
    // The default is true, so a false result means that the title stored false and did not just
    // leave the key unset.
    EXPECT_FALSE(engine::SettingsStore::getInstance()->getBool(game::nailCreateKey(1, 3), true));
    EXPECT_FALSE(isMusicOnOff);  // the switches are not reset
    // These switches are globals that outlive the test, so the one changed here is put back for
    // the tests that follow.
    isMusicOnOff = true;
}

// On a tall screen the pieces are placed 70 higher and the whole layer is squeezed to 0.85 of its
// height, so a tap lands only if the touch point goes through the same scaling.
TEST_F(TitleScreen, TallScreenLiftsAndSqueezesAndTouchesStillLand) {
    open({.width = 720, .height = 1280});
    ASSERT_TRUE(isIphone5);
    EXPECT_FLOAT_EQ(title->titlePart1->getPositionY(), 929.34f + 70.0f);
    EXPECT_FLOAT_EQ(title->rightPumpkin->getPositionY(), 823.0f + 70.0f);
    EXPECT_FLOAT_EQ(title->getScaleY(), 0.85f);
    EXPECT_FLOAT_EQ(title->background->getScaleY(), 1.32f);
    const engine::Vec2 playOnScreen = pressPoint(title->playPumpkin);
    until(2.0);
    EXPECT_NEAR(pressPoint(title->playPumpkin).y, playOnScreen.y, 1.0f);
    EXPECT_LT(pressPoint(title->playPumpkin).y, 485.63f);  // squeezed towards the bottom
    tap(pressPoint(title->playPumpkin));
    harness->wait(0.5);
    EXPECT_NE(harness->runningLayer<FullView>(), nullptr);
}

}  // namespace
}  // namespace glimmora::test
