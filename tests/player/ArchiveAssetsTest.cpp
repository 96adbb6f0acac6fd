// The game with its assets read from a zip archive, as an APK holds them, plays as from the directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GameDelegate.h"
#include "Player.h"
#include "PlayerOptions.h"
#include "ScratchFolder.h"
#include "ZipArchive.h"

namespace glimmora {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so two results can be compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ArchiveAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is written relative to
        // an empty path.
        ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder";
        engine::setLogToStderr(std::getenv("GLIMMORA_TEST_LOG") != nullptr);
    }
    void TearDown() override { engine::setLogToStderr(true); }

    // The build's assets under "assets/", pictures and sounds stored as an APK keeps them, the rest
    // deflated, beside what else an APK holds.
    fs::path makeApk() {
        std::vector<enginetest::ZipEntry> entries =
            enginetest::entriesOfDirectory(GLIMMORA_ASSET_DIR, "assets/");
        for (auto& entry : entries) {
            const std::string ext = fs::path(entry.name).extension().string();
            // For example, "assets/a.png" is stored and "assets/a.ttf" deflated, so the archive
            // holds entries of both kinds.
            entry.stored = ext == ".png" || ext == ".mp3";
        }
        // These two lie outside "assets/", so the player has to find the game's files among
        // entries that are not its own.
        entries.push_back({"classes.dex", "dex\n035"});
        entries.push_back({"AndroidManifest.xml", "<manifest/>"});
        const fs::path apk = root_ / "game.apk";
        std::string error;
        EXPECT_TRUE(enginetest::writeZip(apk, entries, error)) << error;
        return apk;
    }

    // Plays the script through the player with the assets from `assets`; every screenshot's bytes by name.
    std::map<std::string, std::string> play(const std::string& assets, const std::string& run) {
        // Each run gets a folder of its own, store included, so the second cannot start from
        // settings the first one saved.
        const fs::path shots = root_ / run;
        fs::create_directories(shots);
        PlayerOptions options;
        options.headless = true;
        options.scriptFile = std::string(GLIMMORA_FIXTURE_DIR) + "/nail-and-hands.replay";
        options.assetDir = assets;
        options.writableDir = (shots / "writable").string();
        options.shotsDir = shots.string();
        GameDelegate app;
        EXPECT_EQ(runPlayer(options, app), 0);
        std::map<std::string, std::string> pictures;
        // Not recursive, so nothing under "writable" is taken for a screenshot.
        for (const auto& item : fs::directory_iterator(shots)) {
            if (item.path().extension() == ".png")
                pictures[item.path().filename().string()] = readBytes(item.path());
        }
        return pictures;
    }

    enginetest::ScratchFolder scratch_{"glimmora-archive"};
    const fs::path root_ = scratch_.path();
};

TEST_F(ArchiveAssets, APlayThroughFromAnArchiveGivesTheFramesOfThePlayThroughFromTheDirectory) {
    const auto fromDirectory = play(GLIMMORA_ASSET_DIR, "directory");
    // Capturing starts after the directory run, so the log checks below see the archive run alone.
    enginetest::LogCapture log;
    const auto fromArchive = play(makeApk().string(), "archive");
    // The count is pinned first: two runs that both gave no pictures would otherwise compare as
    // equal. With equal sizes, finding each name of one map in the other makes the two sets of
    // names the same.
    ASSERT_EQ(fromDirectory.size(), 8u);
    ASSERT_EQ(fromArchive.size(), fromDirectory.size());
    for (const auto& [name, bytes] : fromDirectory) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fromArchive.count(name));
        EXPECT_TRUE(fromArchive.at(name) == bytes) << "the frames differ";
    }
    // Matching pictures alone would not show where the assets came from; this line names the
    // archive.
    const std::string said = "Files: assets from archive " + (root_ / "game.apk").string();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const auto& line) { return line.text() == said; }));
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace glimmora
