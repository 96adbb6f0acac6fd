// The album through the built player, killed at random moments while it saves look after look: every
// start afterwards works, the database is whole, and every look it had saved is there, whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PlayerRuns.h"
#include "ScratchFolder.h"
#include "engine/render/Image.h"

namespace glimmora::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kSideBySide = 5;
// For all the runs together, however busy the machine.
constexpr auto kGiveUpAfter = std::chrono::seconds(600);

// To the hands view, a nail painted and put back on the hand, then the save button again and again
// (past its pulse each time), so that kills land in every part of a save: reading back, writing and
// syncing the pictures, committing the row.
std::string savingScript() {
    std::string text =
        "wait 3.5\ntap 587 485\nwait 1.5\n"
        "tap 627 779\nwait 0.5\ntap 62 61\nwait 0.6\ntap 295 242\nwait 0.6\n"
        "drag 330 470 440 650 12\ntap 715 656\nwait 0.5\n";
    for (int i = 0; i < 40; ++i) text += "tap 715 868\nwait 0.22\n";
    return text + "quit\n";
}

// The album opened from the title, which reads every thumbnail on screen.
constexpr const char* kLookThrough = "wait 3.5\ntap 150 500\nwait 1.0\nquit\n";

struct Row {
    long long id = 0;
    int pictures = 0;
};

// Rows of the album's database, and whether it passes SQLite's own check.
bool readAlbum(const fs::path& db, std::vector<Row>& rows, std::string& why) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = "cannot open " + db.string();
        sqlite3_close(handle);
        return false;
    }
    bool ok = false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        ok = result && std::string(result) == "ok";
        if (!ok) why = std::string("integrity_check: ") + (result ? result : "nothing");
    }
    sqlite3_finalize(check);
    sqlite3_stmt* select = nullptr;
    if (ok &&
        sqlite3_prepare_v2(handle, "SELECT id, pictures FROM looks", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(select, 0), sqlite3_column_int(select, 1)});
    }
    sqlite3_finalize(select);
    sqlite3_close(handle);
    return ok;
}

// The ids the run said it had saved ("album: saved look N"), before it was killed.
std::set<long long> savedIds(const std::string& log) {
    std::set<long long> ids;
    const std::string mark = "album: saved look ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        ids.insert(std::stoll(log.substr(at + mark.size())));
    return ids;
}

class AlbumKill : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder"; }
    fs::path script(const std::string& name, const std::string& text) {
        const fs::path path = root_ / name;
        std::ofstream(path) << text;
        return path;
    }
    enginetest::ScratchFolder scratch_{"glimmora-album-kill"};
    const fs::path root_ = scratch_.path();
};

TEST_F(AlbumKill, KilledAtAnyMomentDuringSavesTheAlbumHoldsWholeLooksAndTheNextStartWorks) {
    const fs::path saving = script("saving.replay", savingScript());
    const fs::path lookThrough = script("look.replay", kLookThrough);
    constexpr size_t kRuns = 50;
    // Up to this long after the first save was reported, well inside the run of saves.
    constexpr int kLatestKillMs = 700;
    std::vector<int> delays(kRuns);
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> delay(0, kLatestKillMs);
    for (int& d : delays) d = delay(random);
    const auto deadline = Clock::now() + kGiveUpAfter;

    struct Outcome {
        bool saving = false;        // the first save was reported before the wait for the kill
        bool killedMidRun = false;  // and the player still ran when it was killed
        std::set<long long> saved;  // what it had said it saved, read after the kill
        bool restarted = false;
        std::string trouble;
        std::string restartLog;
    };
    std::vector<Outcome> outcomes(kRuns);
    forEachRun(kRuns, kSideBySide, [&](size_t i) {
        Outcome& o = outcomes[i];
        const fs::path dir = root_ / ("run-" + std::to_string(i));
        {
            PlayerRun run;
            if (!run.start(dir / "killed", saving, "384x512")) return;
            o.saving = run.waitForLog("album: saved look 1", deadline);
            std::this_thread::sleep_for(std::chrono::milliseconds(delays[i]));
            o.killedMidRun = o.saving && run.isRunning();
            run.kill(SIGKILL);
            o.saved = savedIds(readText(run.log()));
            if (!o.saving) o.trouble = run.output();
        }
        // The next start, on the same writable folder.
        fs::create_directories(dir / "again");
        fs::rename(dir / "killed" / "writable", dir / "again" / "writable");
        PlayerRun again;
        if (!again.start(dir / "again", lookThrough, "384x512")) return;
        const std::optional<int> status = again.finish(deadline);
        o.restarted = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
        if (!o.restarted)
            o.trouble += "status " + std::to_string(status.value_or(-1)) + "\n" + again.output();
        o.restartLog = readText(again.log());
    });

    size_t killedMidRun = 0;
    for (size_t i = 0; i < kRuns; ++i) {
        const Outcome& o = outcomes[i];
        SCOPED_TRACE("run " + std::to_string(i) + ", killed " + std::to_string(delays[i]) +
                     " ms after the first save");
        ASSERT_TRUE(o.saving) << o.trouble;
        ASSERT_TRUE(o.restarted) << o.trouble;
        killedMidRun += o.killedMidRun ? 1 : 0;
        EXPECT_EQ(o.restartLog.find("cannot be shown"), std::string::npos) << o.restartLog;
        EXPECT_EQ(o.restartLog.find("is damaged"), std::string::npos) << o.restartLog;

        const fs::path writable = root_ / ("run-" + std::to_string(i)) / "again" / "writable";
        std::vector<Row> rows;
        std::string why;
        ASSERT_TRUE(readAlbum(writable / "album.sqlite", rows, why)) << why;
        std::set<long long> ids;
        std::set<std::string> named;
        for (const Row& row : rows) {
            ids.insert(row.id);
            named.insert("look-" + std::to_string(row.id) + "-thumb.png");
            std::string error;
            const auto thumbnail = engine::readPng((writable / "album" / *named.rbegin()).string(), error);
            EXPECT_TRUE(thumbnail && thumbnail->width == 192 && thumbnail->height == 256)
                << "look " << row.id << ": " << error;
            EXPECT_GT(row.pictures, 0) << "look " << row.id;
            for (int n = 0; n < row.pictures; ++n) {
                const std::string name = "look-" + std::to_string(row.id) + "-" + std::to_string(n) + ".png";
                named.insert(name);
                EXPECT_TRUE(engine::readPng((writable / "album" / name).string(), error))
                    << name << ": " << error;
            }
        }
        for (long long id : o.saved)
            EXPECT_TRUE(ids.count(id)) << "look " << id << " was saved before the kill";
        // The start swept what no row names: a save cut short leaves nothing behind.
        for (const auto& file : fs::directory_iterator(writable / "album"))
            EXPECT_TRUE(named.count(file.path().filename().string())) << file.path();
    }
    // The test means little unless nearly every kill came while the saves went on.
    EXPECT_GE(killedMidRun, kRuns * 9 / 10);
}

}  // namespace
}  // namespace glimmora::test
