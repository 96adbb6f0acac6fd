// Random gestures over every scene, with the game's invariants checked after every command. The
// number of commands comes from GLIMMORA_MONKEY_EVENTS (split over the runs below), the first seed
// from GLIMMORA_MONKEY_SEED. A run that breaks leaves its script behind (GLIMMORA_MONKEY_OUT, else the
// working directory) to be played again by the player or a fixture test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CheckedReplay.h"
#include "GameHarness.h"
#include "GameInvariants.h"
#include "Monkey.h"
#include "ReplayPlayback.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/render/Textures.h"

namespace glimmora::test {
namespace {

constexpr long kDefaultEvents = 3000;
// The game's own memory, as the heap in use: once every picture is in the cache (which only grows, a
// picture at a time as screens are first seen) and the first commands have filled the caches that come
// with use (sounds, glyphs, the harness's kept log lines), it may not rise more than this over the
// highest it reached in that warm-up. Without a GL context that leaves room for about two screen-sized
// pictures that come and go with a panel; with one, the driver's buffers come and go by tens of
// megabytes. A leak of a megabyte in 10^4 commands breaks the bound without a context after some 8000
// commands, well within the runs of 32000 at the end of scripts/test.
constexpr long kWarmUpCommands = 500;
constexpr size_t kHeapSlack = size_t{1} << 20;
constexpr size_t kHeapSlackWithGL = size_t{32} << 20;
// Runs this long must have been through every screen, panel, tool and dialog kind; shorter ones at
// least past the title.
constexpr long kFullCoverageEvents = 20000;
constexpr long kPastTitleEvents = 500;
constexpr long kLeastEvents = 100;

long numberFromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end && *end == '\0' && value > 0) ? value : fallback;
}

// Written line by line as the commands are played, so a crash leaves the script up to the command
// that crashed; removed when the run holds.
class ScriptFile {
  public:
    explicit ScriptFile(std::string path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    ~ScriptFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!keep_) ::unlink(path_.c_str());
    }
    void line(const std::string& text) {
        if (fd_ < 0) return;
        const std::string out = text + "\n";
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    void keep() { keep_ = true; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    bool keep_ = false;
};

struct MonkeyRun {
    const char* name;
    int seedOffset;
    bool withGL;
    int perMille;     // share of the events
    int width = 768;  // window in pixels
    int height = 1024;
};

// Most of the events go to views without a GL context, which step about a hundred times faster; two
// runs draw, in a small window, so rendering and reading pictures back get their share. The slow
// ones are split so two cores finish together. Two runs have a tall screen, where the hands view is
// squeezed and the editor's mask stretched.
const MonkeyRun kRuns[] = {
    {"NoContextA", 0, false, 323},
    {"NoContextB", 1, false, 323},
    {"NoContextTall", 2, false, 324, 640, 1136},
    {"WithGLA", 3, true, 15, 384, 512},
    {"WithGLTall", 4, true, 15, 320, 568},
};

// Test names show the run, not its bytes.
void PrintTo(const MonkeyRun& run, std::ostream* out) {
    *out << run.name;
}

std::string megabytes(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

// Every picture there is, in the cache and, with a context, uploaded: after this the cache cannot grow.
void loadEveryPicture(bool upload) {
    for (const auto& entry : std::filesystem::directory_iterator(GLIMMORA_ASSET_DIR)) {
        if (entry.path().extension() != ".png") continue;
        auto picture = engine::Textures::getInstance()->load(entry.path().filename().string());
        if (upload) picture->upload();
    }
}

struct MonkeyOutcome {
    long played = 0;
    std::string failure;  // empty: every command kept the invariants and the memory bound
    Coverage coverage;
    size_t warmHeap = 0;  // the highest heap in use during the warm-up
    size_t highestHeap = 0;
};

// Plays `events` commands of the monkey with this seed, each written to `line` as it is played, and
// checks the invariants and the memory bound after every one. `leakPerCommand` bytes are allocated
// after each command and never freed, to show the bound sees a leak of that size.
MonkeyOutcome playMonkey(const MonkeyRun& run, uint32_t seed, long events, size_t leakPerCommand,
                         const std::function<void(const std::string&)>& line) {
    CheckedRunSetup setup;
    setup.seed = seed;
    setup.width = run.width;
    setup.height = run.height;
    setup.withGL = run.withGL;
    GameHarness harness(setup.harnessOptions());
    if (!run.withGL) {
        // Without a context a snapshot cannot be drawn, so a share says so and offers nothing.
        harness.allowError("no GL context to draw it");
        harness.allowError("was not written; nothing to share");
    }
    MonkeyOutcome outcome;
    if (!harness.launch()) {
        outcome.failure = "the game did not launch";
        return outcome;
    }
    loadEveryPicture(run.withGL);
    // The sound journal serves tests that read it; this one does not, and at its usual limit the journal
    // would go on filling for 10^4 commands.
    engine::SoundEngine::getInstance()->setJournalLimit(64);
    const long warmUp = std::min(kWarmUpCommands, events / 2);
    const size_t slack = run.withGL ? kHeapSlackWithGL : kHeapSlack;
    std::vector<std::unique_ptr<char[]>> leaked;

    Monkey monkey(seed);
    long& played = outcome.played;
    std::string& failure = outcome.failure;
    while (played < events && failure.empty()) {
        const std::vector<ReplayCommand> gesture = monkey.nextGesture(harness.runningScene());
        for (size_t i = 0; i < gesture.size() && failure.empty(); ++i) {
            if (line) line(formatReplayCommand(gesture[i]));
            const bool joinNext = i + 1 < gesture.size() && gesture[i + 1].withPrevious;
            playReplayCommand(harness, gesture[i], joinNext);
            ++played;
            if (leakPerCommand > 0) leaked.emplace_back(new char[leakPerCommand]);

            const std::vector<std::string> broken = brokenInvariants(harness.runningScene());
            if (!broken.empty()) failure = broken.front();
            const size_t heap = heapBytesInUse();
            if (played <= warmUp) {
                outcome.warmHeap = std::max(outcome.warmHeap, heap);
            } else {
                outcome.highestHeap = std::max(outcome.highestHeap, heap);
                if (failure.empty() && heap > outcome.warmHeap + slack)
                    failure = "heap in use grew to " + megabytes(heap) + ", more than " + megabytes(slack) +
                              " over the " + megabytes(outcome.warmHeap) + " of the warm-up";
            }
            if (failure.empty() && engine::Director::getInstance()->isEndRequested())
                failure = "the game ended";
            outcome.coverage.note(harness.runningScene());
        }
    }
    return outcome;
}

class MonkeyOverEveryScene : public ::testing::TestWithParam<MonkeyRun> {};

TEST_P(MonkeyOverEveryScene, EveryCommandKeepsTheInvariants) {
    const MonkeyRun run = GetParam();
    const long total = numberFromEnvironment("GLIMMORA_MONKEY_EVENTS", kDefaultEvents);
    const long events = std::max(kLeastEvents, total * run.perMille / 1000);
    const auto seed =
        static_cast<uint32_t>(numberFromEnvironment("GLIMMORA_MONKEY_SEED", 1) + run.seedOffset);

    const char* outDir = std::getenv("GLIMMORA_MONKEY_OUT");
    ScriptFile script(std::string(outDir && *outDir ? outDir : ".") + "/monkey-" + run.name + "-seed-" +
                      std::to_string(seed) + ".replay");
    CheckedRunSetup setup;
    setup.seed = seed;
    setup.width = run.width;
    setup.height = run.height;
    setup.withGL = run.withGL;
    script.line(setup.headerLine());
    script.line("# run " + std::string(run.name) +
                "; check again with GLIMMORA_MONKEY_REPLAY=THIS_FILE monkey_tests,");
    script.line("# the player plays it too: glimmora --headless --seed " + std::to_string(seed) + " --size " +
                std::to_string(run.width) + "x" + std::to_string(run.height) + " --script THIS_FILE");

    const MonkeyOutcome outcome =
        playMonkey(run, seed, events, 0, [&](const std::string& text) { script.line(text); });
    std::cout << "monkey " << run.name << " seed " << seed << ": " << outcome.played
              << " commands, heap in use " << megabytes(outcome.warmHeap) << " at most in the warm-up, "
              << megabytes(outcome.highestHeap) << " at most after it\n"
              << outcome.coverage.report();

    if (!outcome.failure.empty()) {
        script.line("# broken after command " + std::to_string(outcome.played) + ": " + outcome.failure);
        script.keep();
        FAIL() << "after command " << outcome.played << ": " << outcome.failure
               << "\nscript: " << script.path();
    }
    if (outcome.played >= kFullCoverageEvents) {
        std::string missing;
        for (const std::string& name : outcome.coverage.missing()) missing += " \"" + name + "\"";
        EXPECT_TRUE(missing.empty()) << "never reached:" << missing;
    } else if (outcome.played >= kPastTitleEvents) {
        EXPECT_GT(outcome.coverage.reached().count("hands view"), 0u);
    }
}

// The bound is tight enough for a leak of a megabyte in 10^4 commands: planted in a run without a GL
// context, it breaks the run, and only once it has built up.
TEST(MonkeyMemory, ALeakOfAMegabyteInTenThousandCommandsBreaksTheBound) {
    constexpr long kEvents = 25000;
    const MonkeyOutcome outcome = playMonkey(kRuns[0], 1, kEvents, (size_t{1} << 20) / 10000, {});
    EXPECT_EQ(outcome.failure.rfind("heap in use grew", 0), 0u) << outcome.failure;
    EXPECT_GT(outcome.played, 5000) << "broken before the leak could add up to a megabyte";
    EXPECT_LT(outcome.played, kEvents);
}

INSTANTIATE_TEST_SUITE_P(Runs, MonkeyOverEveryScene, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<MonkeyRun>& param) {
                             return std::string(param.param.name);
                         });

// Plays a script a run left behind, with the same checks, to see that it still breaks (or no longer).
TEST(MonkeyReplay, GivenScriptKeepsTheInvariants) {
    const char* path = std::getenv("GLIMMORA_MONKEY_REPLAY");
    if (!path || !*path) GTEST_SKIP() << "set GLIMMORA_MONKEY_REPLAY to a script";
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(firstBrokenInvariant(text.str()), "");
}

}  // namespace
}  // namespace glimmora::test
