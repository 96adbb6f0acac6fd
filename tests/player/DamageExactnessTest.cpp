// Redrawing only what changed gives every screenshot a full redraw gives, byte for byte: each replay the
// tests play, through the built player with the damage tracked and with --full-redraws, side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRuns.h"
#include "ScratchFolder.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = GLIMMORA_FIXTURE_DIR;
const fs::path kTour = kFixtures / ".." / ".." / ".." / "docs" / "tour.replay";

struct Replay {
    const char* name;
    fs::path script;  // empty: made by the test (`losses` below)
    const char* size;
};

void PrintTo(const Replay& r, std::ostream* os) {
    *os << r.name;
}

// The acceptance play-through with the context lost at each of its scenes, as LifecycleReplayTest does.
std::string withLosses(const std::string& script) {
    std::string lossy;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("shot ", 0) == 0) lossy += "lose-context\n";
        lossy += line + "\n";
    }
    return lossy;
}

const Replay kReplays[] = {
    // The tour, and the same on a tall phone's screen (design units land on pixels at 0.94 by 1.25).
    {"tour", kTour, "768x1024"},
    {"tour on a tall phone", kTour, "720x1280"},
    // Every scene: the title, each strip, the settings, the dialogs, every editor category and brush,
    // gems moved, turned, grown and deleted, apply to all and to both hands, share, the context lost,
    // the app in the background; with shots in the middle of transitions. Also at half size.
    {"every scene", kFixtures / "every-scene.replay", "768x1024"},
    {"every scene at half size", kFixtures / "every-scene.replay", "384x512"},
    {"nail and hands", kFixtures / "nail-and-hands.replay", "768x1024"},
    {"nail and hands losing the context at every shot", "", "768x1024"},
};

std::map<std::string, std::string> shotsIn(const fs::path& dir) {
    std::map<std::string, std::string> shots;
    for (const auto& item : fs::directory_iterator(dir)) {
        if (item.path().extension() == ".png") shots[item.path().filename().string()] = readText(item.path());
    }
    return shots;
}

// The player's closing line: "N frames drawn, M of them only where they changed (...)".
unsigned partialFrames(const std::string& log) {
    const std::string marker = " frames drawn, ";
    const size_t at = log.rfind(marker);
    if (at == std::string::npos) return 0;
    return static_cast<unsigned>(std::stoul(log.substr(at + marker.size())));
}

class DamageExactness : public ::testing::TestWithParam<Replay> {
  protected:
    void SetUp() override { ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder"; }
    enginetest::ScratchFolder scratch_{"glimmora-damage"};
    const fs::path root_ = scratch_.path();
};

TEST_P(DamageExactness, EveryShotIsTheSameWithTheTrackingOnAndOff) {
    const Replay& replay = GetParam();
    fs::path script = replay.script;
    if (script.empty()) {
        script = root_ / "lossy.replay";
        std::ofstream(script) << withLosses(readText(kFixtures / "nail-and-hands.replay"));
    }
    ASSERT_TRUE(fs::is_regular_file(script)) << script;

    PlayerRun tracked;
    PlayerRun full;
    ASSERT_TRUE(tracked.start(root_ / "tracked", script, replay.size));
    ASSERT_TRUE(full.start(root_ / "full", script, replay.size, {"--full-redraws"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    const auto trackedStatus = tracked.finish(deadline);
    const auto fullStatus = full.finish(deadline);
    ASSERT_TRUE(trackedStatus && fullStatus) << "a run did not end in time";
    ASSERT_EQ(*trackedStatus, 0) << tracked.output();
    ASSERT_EQ(*fullStatus, 0) << full.output();

    const auto withTracking = shotsIn(root_ / "tracked");
    const auto withoutTracking = shotsIn(root_ / "full");
    ASSERT_GE(withoutTracking.size(), 8u);
    ASSERT_EQ(withTracking.size(), withoutTracking.size());
    for (const auto& [name, bytes] : withoutTracking) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(withTracking.count(name));
        // EXPECT_TRUE rather than EXPECT_EQ: a failure would print megabytes.
        EXPECT_TRUE(withTracking.at(name) == bytes) << "the screenshot differs";
    }
    // The tracked run really redrew frames in part, the other none.
    const std::string trackedLog = readText(tracked.log());
    const std::string fullLog = readText(full.log());
    EXPECT_GT(partialFrames(trackedLog), 100u)
        << trackedLog.substr(trackedLog.size() > 300 ? trackedLog.size() - 300 : 0);
    EXPECT_NE(fullLog.find(" 0 of them only where they changed (full redraws)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Replays, DamageExactness, ::testing::ValuesIn(kReplays), [](const auto& p) {
    std::string name = p.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

}  // namespace
}  // namespace glimmora::test
