#include "Player.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "Boot.h"
#include "DesktopHost.h"
#include "GameDriver.h"
#include "ReplayRecorder.h"
#include "ReplayScript.h"
#include "StopSignals.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetSource.h"
#include "engine/store/SettingsStore.h"

namespace glimmora {
namespace {

#ifndef GLIMMORA_DEFAULT_ASSET_DIR
#define GLIMMORA_DEFAULT_ASSET_DIR "assets"
#endif

// Every log line as "<game clock> <tag>: <message>", written as it happens.
class LogFile {
  public:
    bool open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) return false;
        handle_ =
            engine::addLogSink([this](engine::LogLevel, const std::string& tag, const std::string& message) {
                std::fprintf(file_, "%.3f %s: %s\n", engine::logClockNow(), tag.c_str(), message.c_str());
                std::fflush(file_);
            });
        return true;
    }
    ~LogFile() {
        if (handle_) engine::removeLogSink(handle_);
        if (file_) std::fclose(file_);
    }

  private:
    std::FILE* file_ = nullptr;
    int handle_ = 0;
};

std::string shotPath(const PlayerOptions& options, const std::string& file) {
    if (!file.empty() && file[0] == '/') return file;
    return options.shotsDir + "/" + file;
}

struct ScriptOutcome {
    bool ok = true;     // every screenshot was written
    bool quit = false;  // the script asked to stop
};

// Plays the commands through the driver (whose frame hook paces a window).
ScriptOutcome playScript(const std::vector<ReplayCommand>& commands, const PlayerOptions& options,
                         GameDriver& driver) {
    auto* director = engine::Director::getInstance();
    ScriptOutcome outcome;
    for (size_t i = 0; i < commands.size(); ++i) {
        const ReplayCommand& c = commands[i];
        if (director->isEndRequested()) break;
        if (i + 1 < commands.size() && commands[i + 1].withPrevious) driver.joinNextInput();
        if (driver.play(c)) continue;
        switch (c.kind) {
            case ReplayCommand::Kind::Shot:
                if (!driver.shot(shotPath(options, c.file))) outcome.ok = false;
                break;
            case ReplayCommand::Kind::Quit:
                outcome.quit = true;
                return outcome;
            default:
                break;
        }
    }
    return outcome;
}

// The whole script, checked before anything is played; false (and an error line) when there is none
// to play.
bool readScript(const PlayerOptions& options, std::vector<ReplayCommand>& commands) {
    if (options.scriptFile.empty()) {
        if (!options.headless) return true;
        std::fprintf(stderr, "glimmora: --headless needs --script FILE\n");
        return false;
    }
    ReplayParseResult parsed = readReplayScriptFile(options.scriptFile);
    if (parsed.error) {
        std::fprintf(stderr, "glimmora: %s\n", parsed.error->c_str());
        return false;
    }
    commands = std::move(parsed.commands);
    return true;
}

// The log, the assets and the recording, in that order; false (and an error line) at the first that
// cannot be used.
bool holdsAFile(const std::string& dir) {
    std::error_code failed;
    for (std::filesystem::directory_iterator it(dir, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (it->is_regular_file(failed)) return true;
    }
    return false;
}

// 0 when every file of the run is open, else the exit code.
int openRunFiles(const PlayerOptions& options, LogFile& logFile, std::string& assetDir,
                 std::unique_ptr<ReplayRecorder>& recorder) {
    if (!options.logFile.empty() && !logFile.open(options.logFile)) {
        std::fprintf(stderr, "glimmora: cannot write log %s\n", options.logFile.c_str());
        return 1;
    }
    // A missing picture shows magenta, but without the whole directory or archive there is no game to
    // show.
    assetDir = options.assetDir.empty() ? GLIMMORA_DEFAULT_ASSET_DIR : options.assetDir;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(assetDir, ignored)) {
        std::string error;
        if (!engine::AssetSource::fromArchive(assetDir, error)) {
            std::fprintf(stderr, "glimmora: cannot read assets from %s: %s\n", assetDir.c_str(),
                         error.c_str());
            return 1;
        }
    } else if (!std::filesystem::is_directory(assetDir, ignored)) {
        std::fprintf(stderr, "glimmora: asset directory %s not found (the build makes it)\n",
                     assetDir.c_str());
        return 1;
    } else if (!holdsAFile(assetDir)) {
        // A folder without a file would only show placeholders, with an error line for every one of them.
        std::fprintf(stderr, "glimmora: no assets in %s: it holds no files (the build makes them)\n",
                     assetDir.c_str());
        return 2;
    }
    if (!options.recordFile.empty()) {
        recorder = std::make_unique<ReplayRecorder>();
        if (!recorder->open(options.recordFile)) {
            std::fprintf(stderr, "glimmora: cannot write %s\n", options.recordFile.c_str());
            return 1;
        }
    }
    return 0;
}

// Launches the engine and the game; the director, or null (and an error line) when there is nothing
// to show the game on.
engine::Director* startGame(const PlayerOptions& options, const std::string& assetDir,
                            engine::Application& app, DesktopHost& host, Boot& boot,
                            ReplayRecorder* recorder) {
    BootOptions bootOptions;
    bootOptions.assetDir = assetDir;
    bootOptions.writableDir = options.writableDir;
    bootOptions.seed = options.seed;
    bootOptions.width = options.width;
    bootOptions.height = options.height;
    bootOptions.view = options.headless ? BootView::Headless : BootView::Window;
    bootOptions.dummyAudio = options.headless;
    if (!boot.launch(app, &host, bootOptions)) return nullptr;
    auto* director = engine::Director::getInstance();
    if (!director->getView() || !director->getView()->hasContext()) {
        std::fprintf(stderr, "glimmora: no OpenGL ES view could be created\n");
        return nullptr;
    }
    // The launch sets the game's own choice; the command line has the last word.
    if (options.showStats) director->setStatsShown(true);
    if (options.fullRedraws) director->setDamageTracking(false);
    director->getView()->setDamageShown(options.showDamage);
    // Input is recorded where the director drains it, so every frame's input is seen exactly once.
    if (recorder) recorder->attach(*director);
    return director;
}

void endOnSignal(engine::Director& director) {
    if (StopSignals::received()) director.end();
}

// Real time: every frame waits for its slot of the animation interval.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(double intervalSeconds)
        : interval_(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds))) {}
    void waitForSlot() {
        next_ += interval_;
        std::this_thread::sleep_until(next_);
    }
    // After a stall, the slots start again from now rather than racing to catch up.
    void waitForSlotSkippingStalls() {
        next_ += interval_;
        if (Clock::now() > next_ + interval_ * 5) next_ = Clock::now();
        std::this_thread::sleep_until(next_);
    }

  private:
    Clock::time_point next_ = Clock::now();
    Clock::duration interval_;
};

// As fast as the frames go; the script is the whole run. The exit code.
int playHeadless(const std::vector<ReplayCommand>& commands, const PlayerOptions& options,
                 engine::Director& director) {
    GameDriver driver;
    driver.setFrameHook([&director] { endOnSignal(director); });
    return playScript(commands, options, driver).ok ? 0 : 1;
}

// The script at the window's pace, then the game as the window's user plays it, until it ends.
int playInWindow(const std::vector<ReplayCommand>& commands, const PlayerOptions& options,
                 engine::Director& director) {
    FramePacer pacer(director.getFrameInterval());
    GameDriver driver;
    driver.setFrameHook([&] {
        endOnSignal(director);
        pacer.waitForSlot();
    });
    const ScriptOutcome outcome = playScript(commands, options, driver);
    if (outcome.quit) director.end();
    while (!director.isEndRequested()) {
        // A stopped director does not poll, but the window must still answer; its input waits.
        if (!director.isFrameLoopRunning()) director.getView()->pollEvents();
        director.mainLoop();
        pacer.waitForSlotSkippingStalls();
        endOnSignal(director);
    }
    return outcome.ok ? 0 : 1;
}

// Whichever way it ended (the script, quit, the window closed, a signal), what was written is kept.
int finishRun(int exitCode) {
    if (engine::SettingsStore::hasInstance()) engine::SettingsStore::getInstance()->flush();
    if (const engine::Director* director = engine::Director::existingInstance()) {
        ENGINE_LOGI(
            "player", "%u frames drawn, %u of them only where they changed (%s); %.1f screens redrawn",
            director->getDrawnFrames(), director->getPartialFrames(),
            director->isDamageTracking() ? "damage tracked" : "full redraws", director->getRedrawnScreens());
        ENGINE_LOGI("player", "slowest frame %.1f ms (frame %u); %u frames over %.1f ms",
                    director->getSlowestFrameSeconds() * 1e3, director->getSlowestFrame(),
                    director->getFramesOverInterval(), director->getFrameInterval() * 1e3);
    }
    if (const int signal = StopSignals::received()) {
        ENGINE_LOGI("player", "ended by signal %d (%s)", signal, strsignal(signal));
        return StopSignals::exitCodeFor(signal);
    }
    return exitCode;
}

}  // namespace

int runPlayer(const PlayerOptions& options, engine::Application& app) {
    std::vector<ReplayCommand> commands;
    if (!readScript(options, commands)) return 2;
    LogFile logFile;
    std::string assetDir;
    std::unique_ptr<ReplayRecorder> recorder;
    if (const int refused = openRunFiles(options, logFile, assetDir, recorder)) return refused;

    // From here on TERM and INT end the run between two frames, keeping what was stored.
    StopSignals stopSignals;
    DesktopHost host(options.headless);
    // However the run ends, the host goes first and the engine is taken down in order.
    Boot boot;
    engine::Director* director = startGame(options, assetDir, app, host, boot, recorder.get());
    if (!director) return 1;
    const int exitCode = options.headless ? playHeadless(commands, options, *director)
                                          : playInWindow(commands, options, *director);
    return finishRun(exitCode);
}

}  // namespace glimmora
