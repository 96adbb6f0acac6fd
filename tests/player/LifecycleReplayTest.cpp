// The app going to the background and back, and a lost GL context, as replay words, window events and
// recorded lines: the music pauses and resumes, and a context lost in the editor or the hands view
// changes no screenshot.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GameDelegate.h"
#include "GameHarness.h"
#include "Player.h"
#include "PlayerOptions.h"
#include "ReplayPlayback.h"
#include "ReplayScript.h"
#include "ScratchFolder.h"
#include "engine/app/Application.h"
#include "engine/audio/SoundEngine.h"
#include "engine/scene/Scene.h"
#include "engine/view/WindowView.h"

namespace glimmora {
namespace {

namespace fs = std::filesystem;
using Kind = ReplayCommand::Kind;

// A file that cannot be opened gives an empty string, so a missing recording fails the comparison
// with the expected text.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LifecycleWords, ParseAndFormatBack) {
    const auto result = parseReplayScript("background\nwait 1\nforeground\nand background\nlose-context\n");
    ASSERT_FALSE(result.error) << *result.error;
    // "and background" counts as a command of its own, marked withPrevious, so five lines give
    // five commands.
    ASSERT_EQ(result.commands.size(), 5u);
    EXPECT_EQ(result.commands[0].kind, Kind::Background);
    EXPECT_EQ(result.commands[2].kind, Kind::Foreground);
    EXPECT_EQ(result.commands[3].kind, Kind::Background);
    EXPECT_TRUE(result.commands[3].withPrevious);
    EXPECT_EQ(result.commands[4].kind, Kind::LoseContext);
    std::string text;
    // Formatting leaves off the line break, so the loop adds it; the result must match the input
    // to the byte.
    for (const ReplayCommand& c : result.commands) text += formatReplayCommand(c) + "\n";
    EXPECT_EQ(text, "background\nwait 1\nforeground\nand background\nlose-context\n");

    // The first three give an argument to a word that takes none. The last two join lose-context
    // to a tap with "and", which is refused whichever of the two comes first.
    const char* const malformed[] = {"background now\n", "foreground 1\n", "lose-context x\n",
                                     "tap 1 2\nand lose-context\n", "lose-context\nand tap 1 2\n"};
    for (const char* script : malformed) {
        const auto bad = parseReplayScript(script);
        EXPECT_TRUE(bad.error) << script;
        // A failed parse hands back no commands at all, not even the valid "tap 1 2" before a bad
        // line.
        EXPECT_TRUE(bad.commands.empty()) << script;
    }
}

// Minimising and restoring the window are the app going to the background and coming back, once each.
TEST(WindowLifecycle, MinimisingAndRestoringQueueBackgroundAndForeground) {
    const auto windowEvent = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    auto view = engine::View::withoutContext("window", 300, 400);
    // One view and one WindowInput live through all the cases, because what an event queues
    // depends on those before it. The rows therefore rely on their order: RESTORED queues nothing
    // in the first row but "foreground" in the fifth, after the window was minimised.
    engine::WindowInput input;
    const struct {
        Uint8 event;
        const char* queued;  // "" for nothing
    } cases[] = {
        {SDL_WINDOWEVENT_RESTORED, ""},  // from maximised: it never went away
        {SDL_WINDOWEVENT_MINIMIZED, "background"},
        {SDL_WINDOWEVENT_MINIMIZED, ""},
        {SDL_WINDOWEVENT_FOCUS_LOST, ""},
        {SDL_WINDOWEVENT_RESTORED, "foreground"},
        {SDL_WINDOWEVENT_RESTORED, ""},
    };
    for (const auto& c : cases) {
        input.handle(windowEvent(c.event), *view, 300, 400);
        // Taking the queue empties it, so each row sees only what its own event added.
        const std::deque<engine::InputEvent> queued = view->takeQueuedInput();
        std::string seen;
        for (const auto& e : queued) {
            // The names are joined without a gap, so an event queued twice reads
            // "backgroundbackground" and fails the row.
            seen += e.kind == engine::InputEvent::Kind::Background   ? "background"
                    : e.kind == engine::InputEvent::Kind::Foreground ? "foreground"
                                                                     : "other";
        }
        // The cast prints the event's number; a Uint8 would go out as a character.
        EXPECT_EQ(seen, c.queued) << int(c.event);
    }
}

// What the hooks saw, frame by frame, and the losses the director counted.
struct Journal {
    std::vector<std::string> entries;
};

// Adds nothing to draw: the run only needs a first scene, and the application does the noting.
class HookScene : public engine::Scene {
  public:
    static engine::RefPtr<HookScene> create() {
        engine::RefPtr<HookScene> scene(new HookScene());
        scene->init();
        return scene;
    }
};

// An application that writes down its hooks with the frame they came in, and stops its loop in the
// background as the game does.
class HookApp : public engine::Application {
  public:
    bool onLaunch() override {
        auto* director = engine::Director::getInstance();
        // The view is set first, since the design size is then given through getView().
        director->setView(engine::View::createDefault("hooks"));
        director->getView()->setDesignSize(768, 1024);
        director->runFirstScene(HookScene::create());
        return true;
    }
    void onBackground() override {
        note("background");
        engine::Director::getInstance()->stopFrameLoop();
    }
    void onForeground() override {
        note("foreground");
        engine::Director::getInstance()->startFrameLoop();
    }
    // The frame count holds finished frames, so one more names the frame in progress: a hook that
    // comes after 30 frames is noted as "frame 31". The loss count beside it shows which losses
    // came before the hook.
    void note(const std::string& what) {
        const auto* director = engine::Director::getInstance();
        journal.entries.push_back("frame " + std::to_string(director->getTotalFrames() + 1) + " " + what +
                                  " losses " + std::to_string(director->getContextLossCount()));
    }
    Journal journal;
};

class LifecycleRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder";
        engine::setLogToStderr(std::getenv("GLIMMORA_TEST_LOG") != nullptr);
    }
    void TearDown() override { engine::setLogToStderr(true); }

    // Every run has its own folder for script, store and screenshots, so two runs in one test
    // share no saved state. The record file is left for the caller to set.
    PlayerOptions options(const std::string& script, const std::string& run) {
        const fs::path dir = root_ / run;
        fs::create_directories(dir);
        const fs::path file = dir / "run.replay";
        // The stream is a temporary that closes at the end of the statement, so the script is
        // whole on disk before the player opens it.
        std::ofstream(file) << script;
        PlayerOptions o;
        o.headless = true;
        o.scriptFile = file.string();
        o.assetDir = GLIMMORA_ASSET_DIR;
        o.writableDir = (dir / "writable").string();
        o.shotsDir = dir.string();
        return o;
    }

    // The screenshots of a run of the game, by name.
    std::map<std::string, std::string> playGame(const std::string& script, const std::string& run) {
        const PlayerOptions o = options(script, run);
        GameDelegate app;
        EXPECT_EQ(runPlayer(o, app), 0);
        std::map<std::string, std::string> shots;
        for (const auto& item : fs::directory_iterator(o.shotsDir)) {
            if (item.path().extension() == ".png")
                shots[item.path().filename().string()] = readText(item.path());
        }
        return shots;
    }

    enginetest::ScratchFolder scratch_{"glimmora-lifecycle"};
    // Initialised from scratch_, so it has to stay declared after it.
    const fs::path root_ = scratch_.path();
};

// The acceptance play-through, and the same with the context lost after painting in the editor, after
// painting on over the kept canvas, and in the hands view with designs on the nails.
TEST_F(LifecycleRun, AContextLostInTheEditorAndTheHandsViewChangesNoScreenshot) {
    const std::string script = readText(std::string(GLIMMORA_FIXTURE_DIR) + "/nail-and-hands.replay");
    std::string lossy;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        // Losing the context just before a shot makes that shot show what was restored, not what
        // was drawn earlier.
        if (line == "shot painted.png" || line == "shot painted-twice.png" ||
            line == "shot hands-designed.png" || line == "shot hands-two-designs.png")
            lossy += "lose-context\n";
        lossy += line + "\n";
        // Two losses in a row, so what was just restored has to be restorable again.
        if (line == "shot hands.png" || line == "shot gem.png") lossy += "lose-context\nlose-context\n";
    }
    const auto without = playGame(script, "without");
    // Starts after the run without losses, so the counts below belong to the lossy run alone.
    enginetest::LogCapture log;
    const auto with = playGame(lossy, "with");
    ASSERT_EQ(without.size(), 8u);
    ASSERT_EQ(with.size(), without.size());
    for (const auto& [name, bytes] : without) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(with.count(name));
        EXPECT_TRUE(with.at(name) == bytes) << "the screenshot differs";
    }
    // Each loss brought something back; none came back empty.
    size_t restored = 0;
    for (const auto& line : log.at(engine::LogLevel::Info)) {
        // Counts the lines that start with "new context: " unless the number after it is 0; the
        // true or false adds 1 or 0.
        restored += line.message.rfind("new context: ", 0) == 0 && line.message.find("new context: 0 ") != 0;
    }
    // One loss before each of four shots and two after each of two others: 4 + 2 * 2 = 8.
    EXPECT_EQ(restored, 8u);
    EXPECT_TRUE(log.at(engine::LogLevel::Warn).empty());
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

TEST_F(LifecycleRun, BackgroundAndForegroundPauseAndResumeTheMusic) {
    test::GameHarness harness;
    ASSERT_TRUE(harness.launch());
    const auto parsed = parseReplayScript("wait 2\nbackground\nwait 0.5\nforeground\nwait 0.5\n");
    ASSERT_FALSE(parsed.error);
    auto* director = engine::Director::getInstance();
    auto* sound = engine::SoundEngine::getInstance();
    std::vector<std::string> seen;
    // The callback gets the index of a command that has already taken effect, so the loop and the
    // music can be checked right after each hook, while the replay is still under way.
    test::playReplay(harness, parsed.commands, [&](size_t i) {
        const ReplayCommand& c = parsed.commands[i];
        if (c.kind == Kind::Background) {
            EXPECT_FALSE(director->isFrameLoopRunning());
            EXPECT_FALSE(sound->isBackgroundMusicPlaying());
        } else if (c.kind == Kind::Foreground) {
            EXPECT_TRUE(director->isFrameLoopRunning());
            EXPECT_TRUE(sound->isBackgroundMusicPlaying());
        }
        return true;
    });
    // The journal holds the other sound requests too; only those starting with "pause" or "resume"
    // are kept, in the order they were made.
    for (const auto& r : sound->getJournal()) {
        if (r.request.find("pause") == 0 || r.request.find("resume") == 0) seen.push_back(r.request);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"pause-music", "pause-effects", "resume-music", "resume-effects"}));
    // The log is counted as well: each music request must appear in it once, not once a frame
    // while in the background.
    EXPECT_EQ(harness.logCount("sound: pause-music"), 1u);
    EXPECT_EQ(harness.logCount("sound: resume-music"), 1u);
}

// A run's background, foreground and lost contexts come out of --record where they happened, and the
// recording plays back to the same hooks in the same frames, and records to itself.
TEST_F(LifecycleRun, TheRecorderWritesTheNewWordsWhereTheyHappened) {
    // Covers a loss beside a hook, losses on both sides of a tap, and a background joined to a
    // touch in one frame.
    const std::string script =
        "wait 0.5\nbackground\nwait 0.25\nforeground\nlose-context\ntap 100 100\nlose-context\nwait 0.1\n"
        "down 10 10\nand background\nforeground\nlose-context\nwait 0.05\n";
    // Gives back the hooks the application noted and the text the player recorded, so that a
    // recording can be fed in again as a script.
    const auto run = [&](const std::string& text, const std::string& name) {
        PlayerOptions o = options(text, name);
        o.recordFile = (root_ / name / "recorded.replay").string();
        HookApp app;
        EXPECT_EQ(runPlayer(o, app), 0);
        return std::pair(app.journal.entries, readText(o.recordFile));
    };
    const auto [original, recorded] = run(script, "first");
    // At 60 frames a second, wait 0.5 is 30 frames, so background comes in frame 31. Fifteen more
    // for wait 0.25 put foreground in 47. The tap takes 48 and 49, wait 0.1 takes 50 to 55, and
    // the joined background lands in 56. A lost context takes no frame, and the third one comes
    // after the last hook, so no entry shows it.
    EXPECT_EQ(original,
              (std::vector<std::string>{"frame 31 background losses 0", "frame 47 foreground losses 0",
                                        "frame 56 background losses 2", "frame 57 foreground losses 2"}));
    // The recording is compared with itself played again, not with the script, whose tap is
    // written differently.
    const auto [replayed, again] = run(recorded, "second");
    EXPECT_EQ(replayed, original);
    EXPECT_EQ(again, recorded);
    // The tap comes out as the down and up it was made of, and the joined background keeps its
    // "and". Commands in neighbouring frames have no wait between them.
    EXPECT_EQ(recorded,
              "# recorded by glimmora --record\nwait 0.5\nbackground\nwait 0.25\nforeground\nlose-context\n"
              "down 100 100\nup 100 100\nlose-context\nwait 0.1\ndown 10 10\nand background\nforeground\n"
              "lose-context\nwait 0.05\n");
}

}  // namespace
}  // namespace glimmora
