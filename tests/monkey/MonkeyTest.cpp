// Random gestures over every scene, with the game's invariants checked after every command. The
// number of commands comes from GLIMMORA_MONKEY_EVENTS (split over the runs below), the first seed
// from GLIMMORA_MONKEY_SEED. A run that breaks leaves its script behind (GLIMMORA_MONKEY_OUT, else the
// working directory) to be played again by the player or a fixture test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "CheckedReplay.h"
#include "GameHarness.h"
#include "GameInvariants.h"
#include "Monkey.h"
#include "ReplayPlayback.h"
#include "engine/app/Director.h"

namespace glimmora::test {
namespace {

constexpr long kDefaultEvents = 3000;
// Memory may grow this much over what the game holds once launched: pictures and caches come and go,
// but a leak over thousands of gestures goes past it.
constexpr size_t kMemoryHeadroom = size_t{768} << 20;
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

    GameHarness harness(setup.harnessOptions());
    if (!run.withGL) {
        // Without a context a snapshot cannot be drawn, so a share says so and offers nothing.
        harness.allowError("no GL context to draw it");
        harness.allowError("was not written; nothing to share");
    }
    ASSERT_TRUE(harness.launch());
    const size_t baseline = residentBytes();
    size_t highest = baseline;

    Monkey monkey(seed);
    Coverage coverage;
    std::string failure;
    long played = 0;
    while (played < events && failure.empty()) {
        const std::vector<ReplayCommand> gesture = monkey.nextGesture(harness.runningScene());
        for (size_t i = 0; i < gesture.size() && failure.empty(); ++i) {
            script.line(formatReplayCommand(gesture[i]));
            const bool joinNext = i + 1 < gesture.size() && gesture[i + 1].withPrevious;
            playReplayCommand(harness, gesture[i], joinNext);
            ++played;

            const std::vector<std::string> broken = brokenInvariants(harness.runningScene());
            if (!broken.empty()) failure = broken.front();
            const size_t resident = residentBytes();
            highest = std::max(highest, resident);
            if (failure.empty() && resident > baseline + kMemoryHeadroom)
                failure = "resident memory grew from " + std::to_string(baseline >> 20) + " MB to " +
                          std::to_string(resident >> 20) + " MB";
            if (failure.empty() && engine::Director::getInstance()->isEndRequested())
                failure = "the game ended";
            coverage.note(harness.runningScene());
        }
    }
    std::cout << "monkey " << run.name << " seed " << seed << ": " << played << " commands, memory "
              << (baseline >> 20) << " MB at launch, " << (highest >> 20) << " MB at most\n"
              << coverage.report();

    if (!failure.empty()) {
        script.line("# broken after command " + std::to_string(played) + ": " + failure);
        script.keep();
        FAIL() << "after command " << played << ": " << failure << "\nscript: " << script.path();
    }
    if (played >= kFullCoverageEvents) {
        std::string missing;
        for (const std::string& name : coverage.missing()) missing += " \"" + name + "\"";
        EXPECT_TRUE(missing.empty()) << "never reached:" << missing;
    } else if (played >= kPastTitleEvents) {
        EXPECT_GT(coverage.reached().count("hands view"), 0u);
    }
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
