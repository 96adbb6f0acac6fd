/*
 * Gives each bridge test a launched game on its main screen, a log recorder and comparable
 * snapshots of game state. SetUp runs JNI_OnLoad before it calls the Java helper and starts the
 * game. TearDown stops the game, then checks that no Java exception or JNI checker output is left.
 */
#include "BridgeFixture.h"

#include <fstream>
#include <sstream>

#include "GameDelegate.h"
#include "GameState.h"
#include "Library.h"
#include "MainScreen.h"
#include "engine/audio/SoundEngine.h"
#include "engine/platform/Files.h"

namespace glimmora::test {
namespace {

constexpr int kSplashFrames = 90;

// A missing file reads as empty, so snapshots work whether or not the store's side files exist.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

LogRecorder::LogRecorder() : lines_(std::make_shared<std::vector<Line>>()) {
    // The sink holds its own share of the vector and no pointer to the recorder.
    auto lines = lines_;
    // No lock of our own: the log hands its sinks one line at a time, whichever thread writes it.
    sink_ = engine::addLogSink(
        [lines](engine::LogLevel level, const std::string& tag, const std::string& message) {
            lines->push_back({level, tag, message, std::this_thread::get_id()});
        });
}

LogRecorder::~LogRecorder() {
    engine::removeLogSink(sink_);
}

size_t LogRecorder::count(const std::string& tag, const std::string& message) const {
    size_t n = 0;
    for (const auto& line : *lines_) n += (line.tag == tag && line.message == message) ? 1 : 0;
    return n;
}

GameSnapshot takeSnapshot() {
    GameSnapshot s;
    s.numbers = {Background_No, Skin_No, Left_Nail_No, Right_Nail_No, LastFinger};
    s.flags = {isLeftOrRightHand, isAnyLeftNailEdited, isAnyRightNailEdited,
               isSoundOnOff,      isMusicOnOff,        isIphone5};
    s.mask = mask;
    auto* director = engine::Director::getInstance();
    s.scene = director->getRunningScene();
    s.sceneChildren = s.scene ? s.scene->getChildren().size() : 0;
    s.soundRequests = engine::SoundEngine::getInstance()->getJournal().size();
    const std::string store = engine::Files::getInstance()->getWritableDirectory() + "settings.sqlite";
    // SQLite may keep recent writes in the -wal file, so the main file alone could hide a change.
    s.storeFiles = fileBytes(store) + "|" + fileBytes(store + "-wal") + "|" + fileBytes(store + "-journal");
    return s;
}

void Bridge::SetUp() {
    ASSERT_NE(javaVm(), nullptr);
    // Drops output left from before, so TearDown judges this test alone.
    takeVmOutput();
    ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    callStatic(kCounting, "install");
    ASSERT_EQ(takePendingException(), "");

    harness = std::make_unique<GameHarness>();
    ASSERT_TRUE(harness->launch());
    harness->frames(kSplashFrames);
    ASSERT_NE(harness->runningLayer<MainScreen>(), nullptr);
    harness->app()->setHost(&host);
    log.clear();
}

void Bridge::TearDown() {
    // The game goes first, so errors raised during its shutdown are caught below, and while host,
    // which it was given by pointer, still exists.
    harness.reset();
    EXPECT_EQ(takePendingException(), "");
    EXPECT_EQ(takeVmOutput(), "") << "the JNI checker complained";
}

}  // namespace glimmora::test
