// The game runner behind GameSurface's natives, driven directly on the test's thread with a platform's
// GL context current, as the GL thread would.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "GameRunner.h"
#include "GameState.h"
#include "PlatformContext.h"
#include "SplashScreen.h"
#include "StartHook.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/platform/Files.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::test {
namespace {

using android::GameRunner;
using engine::Director;

// Frame times are whole nanoseconds, so a fraction is cut: kSecond / 60 is 16,666,666, less than a
// nanosecond short of a sixtieth. The 1e-6 tolerances below absorb that.
constexpr int64_t kSecond = 1'000'000'000;

// Each test drives the one runner of the process, so whatever a test leaves in it would reach the
// next. TearDown destroys it, whether or not the test got as far as a launch.
class GameRunnerTest : public ::testing::Test {
  protected:
    // The sound and music switches are globals that outlive a test, so they are put back on first.
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        isSoundOnOff = true;
        isMusicOnOff = true;
        char pattern[] = "/tmp/glimmora-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        files = pattern;
        std::string error;
        context = enginetest::PlatformContext::make(600, 800, error);
        ASSERT_NE(context, nullptr) << error;
    }
    // The order matters: the runner goes while its GL context still exists, and the folder last,
    // once the game that writes to it is gone. The error code keeps a failed removal from
    // throwing.
    void TearDown() override {
        runner.destroy();
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(files, ignored);
    }
    // The shortest way to a running game, in the order the runner requires: create, surface, then
    // the size that sets off the launch. An assertion that fails in here ends only this helper,
    // not the test that called it.
    void launch(int width = 600, int height = 800) {
        ASSERT_TRUE(runner.create(GLIMMORA_ASSET_DIR, files));
        runner.surfaceCreated();
        runner.surfaceChanged(width, height);
        ASSERT_TRUE(runner.isLaunched());
    }
    // Seconds the game advanced in one frame at that time.
    double advanceAt(int64_t nanos) {
        const double before = Director::getInstance()->getTotalTime();
        runner.drawFrame(nanos);
        return Director::getInstance()->getTotalTime() - before;
    }
    size_t errorsWith(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.lines()) {
            n += line.level == engine::LogLevel::Error && line.message.find(text) != std::string::npos;
        }
        return n;
    }

    GameRunner& runner = GameRunner::instance();
    std::string files;
    std::unique_ptr<enginetest::PlatformContext> context;
    LogRecorder log;
};

TEST_F(GameRunnerTest, LaunchesOnTheFirstSizeAfterTheFirstSurfaceWithTheGamesContextAttributes) {
    ASSERT_TRUE(runner.create(GLIMMORA_ASSET_DIR, files));
    EXPECT_NE(android::startedGame(), nullptr);
    EXPECT_EQ(engine::Files::getInstance()->getWritableDirectory(), files + "/");
    EXPECT_FALSE(runner.isLaunched());
    // This size is refused, not kept for later: after surfaceCreated the game still waits until a
    // size is given again.
    runner.surfaceChanged(600, 800);  // no surface yet
    EXPECT_FALSE(runner.isLaunched());
    EXPECT_EQ(errorsWith("surfaceChanged before surfaceCreated"), 1u);
    // Depth and stencil start at 0, so the 24 and 8 read after the launch must have been set by
    // the runner since.
    engine::View::setContextAttrs({1, 1, 1, 1, 0, 0});
    runner.surfaceCreated();
    EXPECT_FALSE(runner.isLaunched());  // the size is not known yet
    runner.surfaceChanged(600, 800);
    ASSERT_TRUE(runner.isLaunched());
    EXPECT_EQ(engine::View::getContextAttrs().depthBits, 24);
    EXPECT_EQ(engine::View::getContextAttrs().stencilBits, 8);
    ASSERT_NE(runner.view(), nullptr);
    EXPECT_EQ(Director::getInstance()->getView(), runner.view());
    EXPECT_EQ(runner.view()->getFrameSize(), engine::Size(600, 800));
    EXPECT_NE(dynamic_cast<SplashScreen*>(Director::getInstance()->getRunningScene()->getChildren()[0].get()),
              nullptr);

    // A later size resizes the frame and keeps the game.
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    runner.surfaceChanged(300, 400);
    EXPECT_EQ(runner.view()->getFrameSize(), engine::Size(300, 400));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    runner.drawFrame(0);
    EXPECT_EQ(runner.view()->readPixels().width, 300);
}

TEST_F(GameRunnerTest, EachFrameAdvancesByTheTimeSinceTheLastAtMostATenthOfASecond) {
    launch();
    const double interval = Director::getInstance()->getFrameInterval();
    EXPECT_NEAR(advanceAt(7 * kSecond), interval, 1e-6);  // the first frame: no time to measure yet
    EXPECT_NEAR(advanceAt(7 * kSecond + kSecond / 50), 0.02, 1e-6);
    EXPECT_NEAR(advanceAt(7 * kSecond + kSecond / 50 + kSecond / 30), 1.0 / 30, 1e-6);
    // The last frame was at about 7.053 s, so the gap is nearly 4.95 s and is cut to
    // kMaxFrameSeconds.
    EXPECT_NEAR(advanceAt(12 * kSecond), GameRunner::kMaxFrameSeconds, 1e-6);  // a stall
    // Going from 12 s back to 11 s advances by exactly nothing, yet 11 s becomes the new
    // reference: the next frame, a sixtieth later, counts a sixtieth. Measured against 12 s it
    // would still be behind and count 0.
    EXPECT_EQ(advanceAt(11 * kSecond), 0.0);                                   // a clock that went back
    EXPECT_NEAR(advanceAt(11 * kSecond + kSecond / 60), 1.0 / 60, 1e-6);
}

TEST_F(GameRunnerTest, PauseStopsTheGameAndStoresItsSettingsAndResumeStartsItAfreshInTime) {
    launch();
    runner.drawFrame(kSecond);
    runner.drawFrame(kSecond + kSecond / 60);
    auto* store = engine::SettingsStore::getInstance();
    store->setString("RunnerTestKey", "kept");  // pending until something flushes
    auto* director = Director::getInstance();
    const unsigned frames = director->getTotalFrames();
    // The journal's length before the pause is the index of the first request the pause makes.
    const size_t sounds = engine::SoundEngine::getInstance()->getJournal().size();

    runner.pause();
    EXPECT_TRUE(runner.isPaused());
    EXPECT_FALSE(director->isFrameLoopRunning());
    // Held by reference: the checks after the second pause and after the resume read this same
    // journal and expect it to show what happened since.
    const auto& journal = engine::SoundEngine::getInstance()->getJournal();
    ASSERT_GE(journal.size(), sounds + 2);
    EXPECT_EQ(journal[sounds].request, "pause-music");
    EXPECT_EQ(journal[sounds + 1].request, "pause-effects");
    // On disk: a store opened afresh on the same file reads it.
    engine::SettingsStore::destroyInstance();
    EXPECT_EQ(engine::SettingsStore::getInstance()->getString("RunnerTestKey"), "kept");
    runner.pause();  // a second pause changes nothing
    EXPECT_EQ(journal.size(), sounds + 2);

    runner.drawFrame(2 * kSecond);
    EXPECT_EQ(director->getTotalFrames(), frames);
    // Resuming forgets the time of the last frame. The next one comes at 60 s, and measured from
    // 1.017 s it would advance by the upper limit; it advances by one plain interval instead.
    runner.resume();
    EXPECT_FALSE(runner.isPaused());
    EXPECT_TRUE(director->isFrameLoopRunning());
    EXPECT_EQ(journal.back().request, "resume-effects");
    // The time away does not count: the first frame back is one interval.
    EXPECT_NEAR(advanceAt(60 * kSecond), director->getFrameInterval(), 1e-6);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

// The pause is remembered across the launch: the surface calls still build the game, but its frame
// loop waits for resume. The frame at 1 s is therefore not counted and the one at 2 s is the
// first.
TEST_F(GameRunnerTest, PausedBeforeTheFirstSurfaceTheGameLaunchesInTheBackground) {
    ASSERT_TRUE(runner.create(GLIMMORA_ASSET_DIR, files));
    runner.pause();
    runner.surfaceCreated();
    runner.surfaceChanged(600, 800);
    ASSERT_TRUE(runner.isLaunched());
    EXPECT_FALSE(Director::getInstance()->isFrameLoopRunning());
    runner.drawFrame(kSecond);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    runner.resume();
    runner.drawFrame(2 * kSecond);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
}

TEST_F(GameRunnerTest, TouchesAndTheBackKeyFromAnyThreadReachTheGameInTheNextFrame) {
    launch();
    runner.drawFrame(0);
    std::vector<engine::InputEvent> seen;
    // The observer writes to the local vector by reference, so it is taken off again at the end of
    // the test, before the vector goes and while the director lives on.
    Director::getInstance()->setInputObserver([&](const std::deque<engine::InputEvent>& events) {
        seen.insert(seen.end(), events.begin(), events.end());
    });
    // Arguments are action, pointer id, x and y. These calls only queue: after the join still
    // nothing has been seen, until the next drawFrame on the test's thread.
    std::thread ui([&] {
        runner.touch(0, 0, 10, 20);  // down
        runner.touch(5, 3, 30, 40);  // pointer down
        runner.touch(2, 0, 11, 21);  // move
        runner.touch(2, 3, 31, 41);  // move
        runner.touch(6, 3, 32, 42);  // pointer up
        runner.touch(1, 0, 12, 22);  // up
        runner.touch(0, 1, 50, 60);  // down
        runner.touch(3, 1, 51, 61);  // cancel
        runner.touch(7, 1, 52, 62);  // a hover: not the game's
        runner.backPressed();
    });
    ui.join();
    EXPECT_TRUE(seen.empty());
    runner.drawFrame(kSecond / 60);
    using engine::TouchPhase;
    const struct {
        TouchPhase phase;
        int id;
        float x;
        float y;
    } expected[] = {
        {TouchPhase::Began, 0, 10, 20}, {TouchPhase::Began, 3, 30, 40},     {TouchPhase::Moved, 0, 11, 21},
        {TouchPhase::Moved, 3, 31, 41}, {TouchPhase::Ended, 3, 32, 42},     {TouchPhase::Ended, 0, 12, 22},
        {TouchPhase::Began, 1, 50, 60}, {TouchPhase::Cancelled, 1, 51, 61},
    };
    // Nine touch calls give eight events, as action 7 is dropped, and the one back press gives
    // two, so ten arrive, in the order they were made.
    ASSERT_EQ(seen.size(), std::size(expected) + 2);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, engine::InputEvent::Kind::Touch);
        EXPECT_EQ(seen[i].phase, expected[i].phase);
        EXPECT_EQ(seen[i].touchId, expected[i].id);
        EXPECT_EQ(seen[i].viewPoint, engine::Vec2(expected[i].x, expected[i].y));
    }
    EXPECT_EQ(seen[8].kind, engine::InputEvent::Kind::KeyPressed);
    EXPECT_EQ(seen[9].kind, engine::InputEvent::Kind::KeyReleased);
    EXPECT_EQ(seen[9].keyCode, engine::kKeyBack);
    EXPECT_EQ(log.count("surface", "touch action 7 is not one the game takes: ignored"), 1u);
    Director::getInstance()->setInputObserver(nullptr);
}

TEST_F(GameRunnerTest, CallsBeforeCreateOrWithABadAssetSourceAreRefusedWithAnErrorLine) {
    runner.surfaceCreated();
    runner.surfaceChanged(600, 800);
    runner.pause();
    runner.resume();
    runner.drawFrame(0);
    EXPECT_FALSE(runner.isLaunched());
    EXPECT_EQ(errorsWith("before create: ignored"), 4u);
    EXPECT_FALSE(runner.create(files + "/no-such-folder", files));
    EXPECT_FALSE(runner.isCreated());
    EXPECT_EQ(errorsWith("no-such-folder is neither a folder nor an archive"), 1u);
    // The second kind of bad source: this path exists but is no archive. The temporary stream
    // closes at the end of its statement, so the text is on disk before create looks at it.
    const std::string notAnArchive = files + "/settings.txt";
    std::ofstream(notAnArchive) << "not a zip";
    EXPECT_FALSE(runner.create(notAnArchive, files));
    EXPECT_FALSE(runner.isCreated());
    EXPECT_EQ(android::startedGame(), nullptr);
}

TEST_F(GameRunnerTest, DestroyEndsTheGameAndCreateMakesAFreshOne) {
    launch();
    runner.drawFrame(0);
    runner.destroy();
    EXPECT_FALSE(runner.isCreated());
    EXPECT_EQ(android::startedGame(), nullptr);
    EXPECT_EQ(Director::existingInstance(), nullptr);
    EXPECT_EQ(runner.view(), nullptr);

    launch();
    EXPECT_NE(android::startedGame(), nullptr);
    runner.drawFrame(0);
    // One frame, not two: the count began again with the new director.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
    // Made again without a destroy, the old game goes first.
    ASSERT_TRUE(runner.create(GLIMMORA_ASSET_DIR, files));
    EXPECT_FALSE(runner.isLaunched());
    EXPECT_EQ(log.count("surface", "create while a game exists: the old one is destroyed first"), 1u);
}

}  // namespace
}  // namespace glimmora::test
