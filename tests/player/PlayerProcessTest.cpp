// The built player as a process of its own: how it ends on a signal, where it keeps its store, what it
// refuses to read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerChild.h"
#include "ReplayScript.h"
#include "ScratchFolder.h"
#include "ZipArchive.h"

namespace glimmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A hung player fails the test instead of hanging the suite.
constexpr auto kGiveUpAfter = 120s;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayerProcess : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(root_.empty()) << "cannot make a scratch folder"; }
    fs::path script(const std::string& text) {
        const fs::path path = root_ / "run.replay";
        std::ofstream(path) << text;
        return path;
    }

    // Starts the player headless on `script`, with these environment variables changed ("" unsets one),
    // and TERM and INT at their default whatever this process inherited. Its chatter goes to a file of
    // its own, shown when a test fails.
    void start(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> all{"--headless"};
        all.insert(all.end(), args.begin(), args.end());
        const int rc = player_.start(GLIMMORA_PLAYER, all, (root_ / "output.txt").string(), true, env);
        ASSERT_EQ(rc, 0) << std::strerror(rc);
    }

    // The wait status once the player has ended, or nothing when it would not end in time (it is killed).
    std::optional<int> finish() { return player_.finish(std::chrono::steady_clock::now() + kGiveUpAfter); }

    // True once a log line stamped at `seconds` of game time or later has been written.
    bool waitForGameTime(const fs::path& log, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream lines(readText(log));
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty() && std::strtod(line.c_str(), nullptr) >= seconds) return true;
            }
            if (!player_.isRunning()) return false;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    enginetest::ScratchFolder scratch_{"glimmora-process"};
    const fs::path root_ = scratch_.path();
    enginetest::PlayerChild player_;
};

struct StoreCheck {
    std::string integrity;
    std::map<std::string, std::string> rows;  // key -> value as text
};

// Reads the store behind the player's back, read-only.
StoreCheck readStore(const fs::path& file) {
    StoreCheck check;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return check;
    }
    const auto query = [db](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
    };
    const auto text = [](sqlite3_stmt* stmt, int i) {
        const unsigned char* t = sqlite3_column_text(stmt, i);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    query("PRAGMA integrity_check", [&](sqlite3_stmt* stmt) { check.integrity += text(stmt, 0); });
    query("SELECT key, value FROM settings",
          [&](sqlite3_stmt* stmt) { check.rows[text(stmt, 0)] = text(stmt, 1); });
    sqlite3_close(db);
    return check;
}

class PlayerSignalTest : public PlayerProcess, public ::testing::WithParamInterface<int> {};

TEST_P(PlayerSignalTest, EndsBetweenFramesWithTheStoreKeptAndTheConventionalStatus) {
    const int signal = GetParam();
    const fs::path writable = root_ / "writable";
    const fs::path log = root_ / "run.log";
    const fs::path replay = script("wait 3600\nshot after.png\n");
    start({"--script", replay.string(), "--writable", writable.string(), "--log", log.string(), "--shots",
           root_.string()});
    // A second of game time: the launch has stored its keys and the long wait is under way.
    ASSERT_TRUE(waitForGameTime(log, 1.0)) << readText(log);
    ASSERT_TRUE(player_.kill(signal));

    const std::optional<int> status = finish();
    ASSERT_TRUE(status) << "the player did not end\n" << readText(root_ / "output.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
    EXPECT_FALSE(fs::exists(root_ / "after.png")) << "the script went on";
    EXPECT_NE(readText(log).find("player: ended by signal " + std::to_string(signal)), std::string::npos);

    // Committed and closed: no journal left behind, the file whole, the launch's keys in it.
    const fs::path store = writable / "settings.sqlite";
    ASSERT_TRUE(fs::exists(store));
    EXPECT_FALSE(fs::exists(writable / "settings.sqlite-journal"));
    EXPECT_FALSE(fs::exists(writable / "settings.sqlite-wal"));
    const StoreCheck check = readStore(store);
    EXPECT_EQ(check.integrity, "ok");
    ASSERT_EQ(check.rows.count("AdScaleRatio"), 1u);
    EXPECT_DOUBLE_EQ(std::stod(check.rows.at("AdScaleRatio")), 1.0);
    EXPECT_EQ(check.rows.count("NailEditedd_1_5"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& p) { return std::string(p.param == SIGTERM ? "Term" : "Int"); });

// The store goes where the user's data lives unless --writable says otherwise.
TEST_F(PlayerProcess, KeepsItsStoreInTheUsersDataDirectoryByDefault) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        fs::path expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME",
         {{"XDG_DATA_HOME", (root_ / "data").string()}, {"HOME", (root_ / "home").string()}},
         root_ / "data" / "glimmora"},
        {"HOME without XDG_DATA_HOME",
         {{"XDG_DATA_HOME", ""}, {"HOME", (root_ / "home").string()}},
         root_ / "home" / ".local" / "share" / "glimmora"},
    };
    const fs::path replay = script("wait 0.1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({"--script", replay.string()}, c.env);
        const std::optional<int> status = finish();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readText(root_ / "output.txt");
        EXPECT_TRUE(fs::is_regular_file(c.expected / "settings.sqlite"));
        fs::remove_all(root_ / "data");
        fs::remove_all(root_ / "home");
    }
}

// The first frame's line gives the whole time and, apart, the driver's share and ours, which add up to
// it; readers of the line (the start-up benchmark) find the whole time where it always stood.
TEST_F(PlayerProcess, ReportsTheFirstFrameWithTheDriversShareApart) {
    const fs::path replay = script("wait 0.0167\nquit\n");
    start({"--script", replay.string(), "--writable", (root_ / "data").string()});
    const std::optional<int> status = finish();
    ASSERT_TRUE(status);
    const std::string output = readText(root_ / "output.txt");
    const size_t at = output.find("first frame drawn ");
    ASSERT_NE(at, std::string::npos) << output;
    double total = -1, driver = -1, ours = -1;
    ASSERT_EQ(std::sscanf(output.c_str() + at,
                          "first frame drawn %lf ms after the process started (driver %lf ms, ours %lf ms)",
                          &total, &driver, &ours),
              3)
        << output.substr(at, output.find('\n', at) - at);
    EXPECT_GT(driver, 0) << "making the context and compiling a program take the driver some time";
    EXPECT_GT(ours, 0);
    EXPECT_NEAR(driver + ours, total, 0.15);  // each printed to a tenth
}

// A script that is not a regular file of bounded size is refused before it is opened or read: the player
// ends at once, exit code 2, with one line saying why, and launches nothing.
TEST_F(PlayerProcess, RefusesAnEndlessOrBlockingOrOversizedScriptWithOneLine) {
    const fs::path fifo = root_ / "pipe.replay";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const fs::path big = script("tap 1 2\n");
    fs::resize_file(big, kMaxReplayScriptBytes + 1);
    struct Case {
        const char* what;
        fs::path file;
        const char* why;
    };
    const Case cases[] = {
        {"a device that never ends", "/dev/zero", "is a device, not a regular file"},
        {"a named pipe nobody writes to", fifo, "is a named pipe, not a regular file"},
        {"a byte over the size a script may be", big, "is larger than 16 MB, the most a script may be"},
    };
    const fs::path writable = root_ / "writable";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ / "output.txt");
        start({"--script", c.file.string(), "--writable", writable.string()});
        const std::optional<int> status = finish();
        ASSERT_TRUE(status) << "the player did not end";
        ASSERT_TRUE(WIFEXITED(*status))
            << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
        EXPECT_EQ(WEXITSTATUS(*status), 2);
        // Besides the start hook's debug line, the refusal is all it says.
        const std::string output = readText(root_ / "output.txt");
        std::vector<std::string> said;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("D/main: ", 0) != 0) said.push_back(line);
        }
        EXPECT_EQ(said, std::vector<std::string>{"glimmora: script " + c.file.string() + " " + c.why})
            << output;
        EXPECT_FALSE(fs::exists(writable)) << "it launched";
    }
}

// --assets takes a zip archive as well as a directory; one that is no archive of assets ends the run
// before anything starts, with one line saying why, and the store is left as it was.
TEST_F(PlayerProcess, RefusesABrokenAssetArchiveWithOneLineAndLeavesTheStoreAlone) {
    const fs::path writable = root_ / "writable";
    start({"--script", script("wait 0.1\n").string(), "--writable", writable.string()});
    const std::optional<int> first = finish();
    ASSERT_TRUE(first && WIFEXITED(*first) && WEXITSTATUS(*first) == 0) << readText(root_ / "output.txt");
    const fs::path store = writable / "settings.sqlite";
    const std::string stored = readText(store);
    ASSERT_FALSE(stored.empty());

    std::ofstream(root_ / "text.zip") << "no archive here";
    std::string error;
    ASSERT_TRUE(enginetest::writeZip(root_ / "code.apk", {{"classes.dex", "code"}}, error)) << error;
    struct Case {
        const char* file;
        const char* why;
    };
    const Case cases[] = {{"text.zip", "not a zip archive"}, {"code.apk", "it holds nothing under assets/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(root_ / "output.txt");
        const fs::path archive = root_ / c.file;
        start({"--script", script("wait 0.1\n").string(), "--writable", writable.string(), "--assets",
               archive.string()});
        const std::optional<int> status = finish();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
        // Debug and information lines aside, the one line.
        std::istringstream output(readText(root_ / "output.txt"));
        std::string said;
        for (std::string line; std::getline(output, line);) {
            if (line.rfind("D/", 0) != 0 && line.rfind("I/", 0) != 0) said += line + "\n";
        }
        EXPECT_EQ(said, "glimmora: cannot read assets from " + archive.string() + ": " + c.why + "\n");
        EXPECT_EQ(readText(store), stored);
    }
}

}  // namespace
}  // namespace glimmora
