// The shared picture through the built player: the same run every time, and whole whenever it dies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerRuns.h"
#include "ScratchFolder.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Players at a time: the runs are independent and each mostly waits for its own frames.
constexpr size_t kSideBySide = 5;
constexpr auto kGiveUpAfter = 120s;

class SharePictureProcess : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder"; }

    fs::path script(const std::string& text) {
        const fs::path path = root_ / "run.replay";
        std::ofstream(path) << text;
        return path;
    }
    fs::path runDir(size_t i) const { return root_ / ("run-" + std::to_string(i)); }

    enginetest::ScratchFolder scratch_{"glimmora-share"};
    const fs::path root_ = scratch_.path();
};

// The log with what differs between two runs of one script taken out: the run's own folder, and the
// lines that report wall-clock times (the first frame, the slowest).
std::string comparableLog(const std::string& log, const std::string& dir) {
    std::istringstream lines(log);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("first frame drawn") != std::string::npos) continue;
        if (line.find("slowest frame") != std::string::npos) continue;
        for (size_t at; (at = line.find(dir)) != std::string::npos;) line.replace(at, dir.size(), "RUN");
        out += line + "\n";
    }
    return out;
}

// The game times of the lines holding `text`, as the log stamps them, and where in the log they are.
struct Stamp {
    double seconds;
    size_t at;
};
std::vector<Stamp> stampsOf(const std::string& log, const std::string& text) {
    std::vector<Stamp> stamps;
    std::istringstream lines(log);
    size_t at = 0;
    for (std::string line; std::getline(lines, line); at += line.size() + 1) {
        if (line.find(text) != std::string::npos)
            stamps.push_back({std::stod(line.substr(0, line.find(' '))), at});
    }
    return stamps;
}

TEST_F(SharePictureProcess,
       ASharedPictureIsOfferedAFixedNumberOfFramesLaterOrAtAnEarlierQuitTheSameInEveryRun) {
    // The second share quits within its frame, long before it is due.
    const fs::path replay =
        script(std::string(kToTheSettings) + kShareTap + "wait 0.5\n" + kShareTap + "shot after.png\nquit\n");
    constexpr size_t kRuns = 20;
    const auto deadline = Clock::now() + kGiveUpAfter;
    struct Outcome {
        bool ended = false;
        std::string trouble;  // the status and the output of a run that failed
        std::string log;
    };
    std::vector<Outcome> outcomes(kRuns);
    forEachRun(kRuns, kSideBySide, [&](size_t i) {
        PlayerRun run;
        Outcome& o = outcomes[i];
        if (!run.start(runDir(i), replay, "384x512")) return;
        const std::optional<int> status = run.finish(deadline);
        o.ended = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
        if (!o.ended) o.trouble = "status " + std::to_string(status.value_or(-1)) + "\n" + run.output();
        o.log = readText(run.log());
    });
    for (size_t i = 0; i < kRuns; ++i)
        ASSERT_TRUE(outcomes[i].ended) << "run " << i << ": " << outcomes[i].trouble;

    const std::string reference = readText(runDir(0) / "writable" / "Image_Save.png");
    const std::string referenceShot = readText(runDir(0) / "after.png");
    ASSERT_GT(reference.size(), 1000u);
    const std::string& first = outcomes[0].log;
    const std::string hostLine =
        "host: share: the picture is " + (runDir(0) / "writable" / "Image_Save.png").string();
    const std::vector<Stamp> shares = stampsOf(first, "glimmora: Path is =>");
    const std::vector<Stamp> asked = stampsOf(first, hostLine);
    ASSERT_EQ(shares.size(), 2u) << first;
    ASSERT_EQ(asked.size(), 2u) << first;
    // The game's frame interval; the log stamps game time to the millisecond.
    constexpr double kFrameInterval = 1.0 / 60.0;
    EXPECT_NEAR(asked[0].seconds - shares[0].seconds, engine::RenderTexture::kSaveLagFrames * kFrameInterval,
                0.0005)
        << "the first share is offered another number of frames after its frame";
    EXPECT_EQ(asked[1].seconds, shares[1].seconds) << "offered at another game time than the quit";
    EXPECT_GT(asked[1].at, first.find("player: slowest frame"))
        << "the second share is offered before the quit";
    // Every run is the first one over again: the same log, stamps and all, the same pictures.
    for (size_t i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const std::string& log = outcomes[i].log;
        EXPECT_EQ(log.find("dropped"), std::string::npos) << log;
        EXPECT_EQ(comparableLog(log, runDir(i).string()), comparableLog(first, runDir(0).string()));
        EXPECT_TRUE(readText(runDir(i) / "writable" / "Image_Save.png") == reference) << "another picture";
        EXPECT_TRUE(readText(runDir(i) / "after.png") == referenceShot) << "another frame";
    }
}

// A whole PNG: it decodes to the full picture and ends with its end chunk, which a cut file lacks.
bool isWholePicture(const fs::path& file, std::string& why) {
    const std::string bytes = readText(file);
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (bytes.size() < kEnd.size() || bytes.compare(bytes.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
        why = std::to_string(bytes.size()) + " bytes without the end chunk";
        return false;
    }
    const auto image = engine::loadPng(file.string());
    if (!image || image->width != 768 || image->height != 1024) {
        why = "does not decode to the 768x1024 picture";
        return false;
    }
    return true;
}

TEST_F(SharePictureProcess, KilledAtAnyMomentAroundSharesThePictureIsAlwaysAWholeOne) {
    // Share after share, so that the kills land in every part of a save: encoding, writing, syncing,
    // renaming.
    std::string text = kToTheSettings;
    for (int i = 0; i < 40; ++i) text += std::string(kShareTap) + "wait 0.02\n";
    const fs::path replay = script(text + "quit\n");
    constexpr size_t kRuns = 50;
    // Up to this long after the first share's host call, well inside the run of shares.
    constexpr int kLatestKillMs = 150;
    std::vector<int> delays(kRuns);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay(0, kLatestKillMs);
    for (int& d : delays) d = delay(random);
    const auto deadline = Clock::now() + kGiveUpAfter;
    struct Outcome {
        bool shared = false;        // the first share was done when the wait for the kill began
        bool killedMidRun = false;  // and the player still ran when it was killed
        std::string output;
    };
    std::vector<Outcome> outcomes(kRuns);
    forEachRun(kRuns, kSideBySide, [&](size_t i) {
        PlayerRun run;
        Outcome& o = outcomes[i];
        if (!run.start(runDir(i), replay, "192x256")) return;
        o.shared = run.waitForLog("host: share: the picture is", deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(delays[i]));
        o.killedMidRun = o.shared && run.isRunning();
        run.kill(SIGKILL);
        if (!o.shared) o.output = run.output();
    });

    size_t killedMidRun = 0;
    for (size_t i = 0; i < kRuns; ++i) {
        SCOPED_TRACE("run " + std::to_string(i) + ", killed " + std::to_string(delays[i]) +
                     " ms after the first share");
        ASSERT_TRUE(outcomes[i].shared) << outcomes[i].output;
        killedMidRun += outcomes[i].killedMidRun ? 1 : 0;
        std::string why;
        EXPECT_TRUE(isWholePicture(runDir(i) / "writable" / "Image_Save.png", why)) << why;
    }
    // The test means little unless nearly every kill came while the shares went on.
    EXPECT_GE(killedMidRun, kRuns * 9 / 10);
}

}  // namespace
}  // namespace glimmora::test
