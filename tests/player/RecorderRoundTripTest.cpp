// What the recorder writes plays back frame for frame: every touch phase and back key arrives in the
// same frame, at the same point, as when it was recorded.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Player.h"
#include "PlayerOptions.h"
#include "ReplayRecorder.h"
#include "ReplayScript.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/events/InputDispatcher.h"
#include "engine/events/Listener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/view/WindowView.h"

namespace glimmora {
namespace {

constexpr int kFrameWidth = 600;  // not the design size, so points go through a real scale
constexpr int kFrameHeight = 800;

struct Entry {
    unsigned frame;  // 1 for the first frame after launch
    std::string what;
    engine::Vec2 point;
};

struct Journal {
    std::vector<Entry> entries;
    unsigned frames = 0;  // frames run when the scene went away
};

// Writes down every touch phase and back key release with the frame it arrived in.
class JournalScene : public engine::Scene {
  public:
    static engine::RefPtr<JournalScene> create(Journal& journal) {
        engine::RefPtr<JournalScene> scene(new JournalScene(journal));
        scene->init();
        return scene;
    }
    void onEnter() override {
        engine::Scene::onEnter();
        auto* director = engine::Director::getInstance();
        auto note = [this, director](const char* what, engine::Touch* touch) {
            journal_.entries.push_back({director->getTotalFrames() + 1,
                                        std::string(what) + " " + std::to_string(touch->getId()),
                                        touch->getLocation()});
        };
        auto touches = engine::TouchListener::create();
        touches->onTouchBegan = [note](engine::Touch* t) {
            note("began", t);
            return true;
        };
        touches->onTouchMoved = [note](engine::Touch* t) { note("moved", t); };
        touches->onTouchEnded = [note](engine::Touch* t) { note("ended", t); };
        touches->onTouchCancelled = [note](engine::Touch* t) { note("cancelled", t); };
        director->getDispatcher()->addListener(touches, 1);
        // A script presses and releases the back key in one frame, so only the release is compared.
        auto keys = engine::KeyListener::create();
        keys->onKeyReleased = [this, director](int code) {
            journal_.entries.push_back({director->getTotalFrames() + 1, "key " + std::to_string(code), {}});
        };
        director->getDispatcher()->addListener(keys, 1);
    }
    void onExit() override {
        if (auto* director = engine::Director::existingInstance())
            journal_.frames = director->getTotalFrames();
        engine::Scene::onExit();
    }

  private:
    explicit JournalScene(Journal& journal) : journal_(journal) {}
    Journal& journal_;
};

// The game, reduced to a journal.
class JournalApp : public engine::Application {
  public:
    bool onLaunch() override {
        auto* director = engine::Director::getInstance();
        director->setView(engine::View::createDefault("journal"));
        director->getView()->setDesignSize(768, 1024);
        director->runFirstScene(JournalScene::create(journal));
        return true;
    }
    void onBackground() override {}
    void onForeground() override {}
    Journal journal;
};

// The window's poll, with SDL events scheduled by frame instead of a real window.
class ScriptedWindow : public engine::View {
  public:
    ScriptedWindow() : View("scripted window") { setFrameSize(kFrameWidth, kFrameHeight); }
    void pollEvents() override {
        ++frame_;
        const auto it = schedule.find(frame_);
        if (it == schedule.end()) return;
        // A window of another shape than the frame: the picture is letterboxed into it.
        for (const SDL_Event& event : it->second) input_.handle(event, *this, 300, 500);
    }
    std::map<unsigned, std::vector<SDL_Event>> schedule;

  private:
    engine::WindowInput input_;
    unsigned frame_ = 0;
};

SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A finger on the touch screen, at a fraction of the window.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(bool down, SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    return e;
}

std::string describe(const Journal& journal) {
    std::ostringstream out;
    for (const Entry& e : journal.entries)
        out << "  frame " << e.frame << " " << e.what << " (" << e.point.x << ", " << e.point.y << ")\n";
    out << "  " << journal.frames << " frames\n";
    return out.str();
}

void expectSameJournal(const Journal& recorded, const Journal& replayed) {
    SCOPED_TRACE("recorded:\n" + describe(recorded) + "replayed:\n" + describe(replayed));
    ASSERT_EQ(replayed.entries.size(), recorded.entries.size());
    for (size_t i = 0; i < recorded.entries.size(); ++i) {
        const Entry& a = recorded.entries[i];
        const Entry& b = replayed.entries[i];
        EXPECT_EQ(b.frame, a.frame) << "entry " << i;
        EXPECT_EQ(b.what, a.what) << "entry " << i;
        EXPECT_NEAR(b.point.x, a.point.x, 1e-3) << "entry " << i;
        EXPECT_NEAR(b.point.y, a.point.y, 1e-3) << "entry " << i;
    }
    EXPECT_EQ(replayed.frames, recorded.frames);
}

class RecorderRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("glimmora-record-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the game in a scripted window for `frames` frames, its events as `schedule` gives them, with
    // the recorder writing `file`: what the game saw.
    Journal recordFromWindow(const std::map<unsigned, std::vector<SDL_Event>>& schedule, int frames,
                             const std::string& file) {
        Journal recorded;
        engine::RefPtr<ScriptedWindow> window(new ScriptedWindow());
        window->schedule = schedule;
        window->setDesignSize(768, 1024);
        auto* director = engine::Director::getInstance();
        director->setView(window);
        director->runFirstScene(JournalScene::create(recorded));
        ReplayRecorder recorder;
        EXPECT_TRUE(recorder.open(file)) << file;
        recorder.attach(*director);
        for (int i = 0; i < frames; ++i) director->mainLoop();
        recorder.finish();
        engine::Director::destroyInstance();
        return recorded;
    }

    // Plays a script headless through the player, optionally recording it again.
    Journal play(const std::string& script, const std::string& record = "") {
        PlayerOptions options;
        options.headless = true;
        options.width = kFrameWidth;
        options.height = kFrameHeight;
        options.scriptFile = script;
        options.recordFile = record;
        options.assetDir = GLIMMORA_ASSET_DIR;
        options.writableDir = path("writable");
        options.shotsDir = dir_.string();
        JournalApp app;
        EXPECT_EQ(runPlayer(options, app), 0);
        return app.journal;
    }

    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    std::filesystem::path dir_;
};

TEST_F(RecorderRoundTrip, WindowInputReplaysInTheFramesItArrivedIn) {
    // Window pixels: the 300x400 picture sits 50 px down in the 300x500 window.
    std::map<unsigned, std::vector<SDL_Event>> schedule;
    schedule[1] = {mouseButton(true, 10, 60)};                                      // the very first frame
    schedule[2] = {mouseMotion(20, 70), mouseMotion(30, 80), mouseMotion(35, 90)};  // three in one frame
    schedule[4] = {mouseMotion(40, 100)};
    schedule[9] = {mouseButton(false, 41, 101)};
    schedule[10] = {mouseMotion(5, 5)};                                          // no button: nothing
    schedule[12] = {mouseButton(true, 150, 250), mouseButton(false, 150, 250)};  // a quick click
    schedule[13] = {key(true, SDLK_ESCAPE)};
    schedule[17] = {key(false, SDLK_ESCAPE), mouseButton(true, 299, 449)};
    schedule[18] = {mouseButton(true, 100, 100, SDL_BUTTON_RIGHT), mouseMotion(290, 440)};
    schedule[19] = {mouseButton(false, 280, 430), key(true, SDLK_BACKSPACE), key(false, SDLK_BACKSPACE)};
    schedule[25] = {key(true, SDLK_z, KMOD_LCTRL)};  // the shortcuts, whole at the letter's press
    schedule[26] = {key(false, SDLK_z, KMOD_LCTRL), key(true, SDLK_y, KMOD_RCTRL)};
    schedule[400] = {mouseButton(true, 0, 50), mouseMotion(1, 51)};  // after a long idle spell
    schedule[401] = {mouseButton(false, 1, 51)};
    constexpr int kFrames = 437;  // 36 idle frames at the end

    const Journal recorded = recordFromWindow(schedule, kFrames, path("recorded.replay"));
    ASSERT_EQ(recorded.frames, static_cast<unsigned>(kFrames));
    // 1 + 3 moves + 1 move + 1 + 2 + key + 1 + 1 + key + undo + redo + 3 + 1 = the journal the schedule
    // makes.
    ASSERT_EQ(recorded.entries.size(), 18u) << describe(recorded);

    const std::string script = read(path("recorded.replay"));
    const ReplayParseResult parsed = parseReplayScript(script);
    ASSERT_FALSE(parsed.error) << *parsed.error << "\n" << script;
    EXPECT_NE(script.find("\nand move "), std::string::npos) << script;
    EXPECT_NE(script.find("\nkey undo\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nkey redo\n"), std::string::npos) << script;

    expectSameJournal(recorded, play(path("recorded.replay")));
}

TEST_F(RecorderRoundTrip, FingersOnATouchScreenReplayAsTouchesOfTheirOwn) {
    std::map<unsigned, std::vector<SDL_Event>> schedule;
    schedule[2] = {mouseButton(true, 10, 60), finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f)};
    schedule[3] = {finger(SDL_FINGERDOWN, 502, 0.25f, 0.75f), mouseMotion(20, 70)};
    schedule[4] = {finger(SDL_FINGERMOTION, 501, 0.5f, 0.6f), finger(SDL_FINGERMOTION, 502, 0.3f, 0.7f)};
    schedule[6] = {finger(SDL_FINGERUP, 501, 0.5f, 0.6f), mouseButton(false, 20, 70)};
    schedule[7] = {finger(SDL_FINGERDOWN, 503, 0.75f, 0.25f)};  // takes the id the first finger left
    schedule[9] = {finger(SDL_FINGERUP, 502, 0.3f, 0.7f), finger(SDL_FINGERUP, 503, 0.75f, 0.25f)};
    constexpr int kFrames = 12;

    const Journal recorded = recordFromWindow(schedule, kFrames, path("fingers.replay"));
    ASSERT_EQ(recorded.entries.size(), 11u) << describe(recorded);
    EXPECT_EQ(recorded.entries[1].what, "began 1");
    EXPECT_EQ(recorded.entries[2].what, "began 2");
    EXPECT_EQ(recorded.entries[8].what, "began 1");

    const std::string script = read(path("fingers.replay"));
    const ReplayParseResult parsed = parseReplayScript(script);
    ASSERT_FALSE(parsed.error) << *parsed.error << "\n" << script;
    EXPECT_NE(script.find("\nand down 2 "), std::string::npos) << script;
    EXPECT_NE(script.find("\ndown 3 "), std::string::npos) << script;
    expectSameJournal(recorded, play(path("fingers.replay")));
}

TEST_F(RecorderRoundTrip, RecordingAScriptGivesAScriptThatPlaysTheSame) {
    std::ofstream(path("tour.replay")) << "wait 0.5\n"
                                          "tap 100 900\n"
                                          "drag 10 20 700 1000 7\n"
                                          "and key back\n"
                                          "down 300 300\n"
                                          "and move 310 300\n"
                                          "and move 320 300\n"
                                          "wait 0.25\n"
                                          "up 320 300\n"
                                          "key back\n"
                                          "shot tour.png\n"
                                          "wait 1\n";
    const Journal original = play(path("tour.replay"), path("again.replay"));
    ASSERT_EQ(original.entries.size(), 2u + 9u + 1u + 4u + 1u) << describe(original);
    // The joined key arrives with the drag's last phase.
    EXPECT_EQ(original.entries[11].frame, original.entries[10].frame) << describe(original);
    expectSameJournal(original, play(path("again.replay")));
}

}  // namespace
}  // namespace glimmora
