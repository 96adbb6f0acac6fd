/*
 * Writes values through SettingsStore, then checks the outcome from two sides: through a new store
 * instance after the old one is destroyed, and through a separate read-only SQLite connection to
 * settings.sqlite. The fixture points engine::Files at a directory under the scratch root before a
 * test first asks for the store. Setters change what the same run reads, and flush is what makes a
 * value outlive the instance. The later tests put damaged, empty or write-protected files in place
 * while no store is open, then check the values, the log lines and the bytes left on disk.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "EngineTest.h"
#include "engine/platform/Files.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

class SettingsStoreTest : public enginetest::ScratchDirTest {
  protected:
    // The base set-up comes first because dir_ is built from root_. The directory is only named
    // here, not created, so the store normally starts without a file.
    void SetUp() override {
        ScratchDirTest::SetUp();
        dir_ = root_ / "writable";
        engine::Files::getInstance()->setWritableDirectory(dir_.string());
    }

    static SettingsStore* store() { return SettingsStore::getInstance(); }
    // Stands in for a restart of the game. Nothing is flushed here, so pending writes are dropped,
    // and a pointer taken from store() earlier must be replaced by the one returned.
    static SettingsStore* reopen() {
        SettingsStore::destroyInstance();
        return SettingsStore::getInstance();
    }
    fs::path file() const { return dir_ / "settings.sqlite"; }

    // Reads the file behind the store's back: key -> "typeof:value".
    std::map<std::string, std::string> rawRows() const {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        // Without the create flag a missing file stays missing: the open fails and the caller gets
        // an empty map.
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM settings", -1, &stmt, nullptr);
            // stmt stays null when the prepare fails, for example because there is no settings
            // table; the loop is then skipped, and finalizing null does nothing.
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                auto column = [stmt](int i) {
                    const auto* text = sqlite3_column_text(stmt, i);
                    // An SQL NULL comes back as a null pointer and becomes an empty string. Text
                    // is copied up to its first zero byte, so a key with a zero inside is
                    // shortened here.
                    return std::string(text ? reinterpret_cast<const char*>(text) : "");
                };
                rows[column(0)] = column(1) + ":" + column(2);
            }
            sqlite3_finalize(stmt);
        }
        // Runs after a failed open too, since SQLite usually hands out a handle even then, and
        // closing null is harmless.
        sqlite3_close(db);
        return rows;
    }

    fs::path dir_;
};

TEST_F(SettingsStoreTest, RoundTripsEachTypeAcrossReopen) {
    store()->setBool("NailCreate_1_3", true);
    store()->setBool("NailEditedd_0_5", false);
    store()->setFloat("AdScaleRatio", 1.0f);
    // -0.1 has no exact binary form, so this shows that the float survives the way to a real and
    // back bit for bit.
    store()->setFloat("Odd", -0.1f);
    store()->setString("Stamp300", "Main_Print_4.png");
    store()->setString("Empty", "");
    store()->flush();

    auto* s = reopen();
    EXPECT_TRUE(s->getBool("NailCreate_1_3"));
    // The default is the opposite of the stored value, so a lost key could not pass for a stored
    // false.
    EXPECT_FALSE(s->getBool("NailEditedd_0_5", true));
    EXPECT_EQ(s->getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(s->getFloat("Odd"), -0.1f);
    EXPECT_EQ(s->getString("Stamp300"), "Main_Print_4.png");
    // A stored empty string is a value of its own: the default is for missing keys.
    EXPECT_EQ(s->getString("Empty", "default"), "");

    EXPECT_TRUE(s->getBool("missing", true));
    EXPECT_FALSE(s->getBool("missing"));
    EXPECT_EQ(s->getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s->getString("missing", "none"), "none");
    EXPECT_EQ(s->getString("missing"), "");

    // Stored as the file format promises: booleans as 0/1 integers, floats as reals, strings as text.
    const auto rows = rawRows();
    EXPECT_EQ(rows.at("NailCreate_1_3"), "integer:1");
    EXPECT_EQ(rows.at("NailEditedd_0_5"), "integer:0");
    EXPECT_EQ(rows.at("AdScaleRatio"), "real:1.0");
    EXPECT_EQ(rows.at("Stamp300"), "text:Main_Print_4.png");
    EXPECT_TRUE(log.errors().empty());
}

// Writes one key per kind and reads it through the getters of the other kinds. The defaults differ
// from what a conversion would give, so a returned default can be told from a converted value.
TEST_F(SettingsStoreTest, ValueOfAnotherTypeReadsSensibly) {
    // Booleans and floats are both numbers and read each other; other kinds give the default.
    store()->setBool("bool", true);
    store()->setFloat("zero", 0.0f);
    store()->setFloat("half", 0.5f);
    store()->setString("text", "1");
    store()->setString("retyped", "was text");
    // The same key gets text and then a boolean before one flush, so a single row must end up with
    // the later kind.
    store()->setBool("retyped", false);
    store()->flush();

    auto* s = reopen();
    EXPECT_EQ(s->getFloat("bool", 9.0f), 1.0f);
    EXPECT_EQ(s->getString("bool", "d"), "d");
    EXPECT_FALSE(s->getBool("zero", true));
    EXPECT_TRUE(s->getBool("half", false));
    EXPECT_EQ(s->getString("half", "d"), "d");
    // Read with both defaults: false and then true come back, which proves that the text "1" is
    // not parsed as a boolean.
    EXPECT_FALSE(s->getBool("text", false));
    EXPECT_TRUE(s->getBool("text", true));
    EXPECT_EQ(s->getFloat("text", 9.0f), 9.0f);
    // The last write decides the type.
    EXPECT_FALSE(s->getBool("retyped", true));
    EXPECT_EQ(s->getString("retyped", "d"), "d");
}

TEST_F(SettingsStoreTest, OnlyFlushedWritesSurviveDestroy) {
    store()->setBool("kept", true);
    store()->setString("overwritten", "flushed");
    store()->flush();
    // From here on nothing is flushed. Both keys already have a committed value, so the reopened
    // store must return to true and "flushed" and not merely lose the keys.
    store()->setBool("kept", false);
    store()->setString("overwritten", "pending");
    store()->setFloat("unflushed", 3.0f);

    // The same run sees its pending writes.
    EXPECT_FALSE(store()->getBool("kept", true));
    EXPECT_EQ(store()->getString("overwritten"), "pending");
    EXPECT_EQ(store()->getFloat("unflushed"), 3.0f);

    auto* s = reopen();
    EXPECT_TRUE(s->getBool("kept"));
    EXPECT_EQ(s->getString("overwritten"), "flushed");
    EXPECT_EQ(s->getFloat("unflushed", -1.0f), -1.0f);
    // Dropping the transaction left a sound file behind: nothing was set aside and no journal is left over.
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(fs::exists(dir_ / "settings.sqlite-journal"));

    // Flushing after every write, as the game does, keeps each write.
    for (int finger = 1; finger <= 5; ++finger) {
        s->setBool("NailCreate_0_" + std::to_string(finger), finger % 2 == 1);
        s->flush();
    }
    s = reopen();
    for (int finger = 1; finger <= 5; ++finger) {
        // The default is the opposite of the expected value: for finger 1 it is false while true
        // is expected, so a missing key fails for odd and even fingers alike.
        EXPECT_EQ(s->getBool("NailCreate_0_" + std::to_string(finger), finger % 2 == 0), finger % 2 == 1);
    }
}

TEST_F(SettingsStoreTest, EachFlushIsACommitOthersSeeAtOnceThroughTheWriteAheadLog) {
    for (int finger = 1; finger <= 5; ++finger) {
        store()->setBool("NailEditedd_1_" + std::to_string(finger), true);
        store()->flush();
    }
    // Leaves a write pending while the second connection reads, which must see the last commit
    // without waiting for the store.
    store()->setString("Stamp300", "pending");
    // Another reader, while the store is still open: every flushed key, nothing pending.
    const auto rows = rawRows();
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.count("Stamp300"), 0u);
    EXPECT_EQ(rows.at("NailEditedd_1_5"), "integer:1");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // A rollback journal is never made.
    EXPECT_FALSE(fs::exists(dir_ / "settings.sqlite-journal"));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(SettingsStoreTest, AValueTheKeyHoldsIsNotWrittenAgainSoItsFlushCommitsNothing) {
    store()->setBool("NailEditedd_1_3", true);
    store()->setFloat("AdScaleRatio", 0.75f);
    store()->setString("Stamp300", "Main_Print_4.png");
    store()->flush();
    // Three setters and one flush make one commit: the count goes by flushes that had something to
    // write, not by values.
    EXPECT_EQ(store()->getCommitCount(), 1u);
    unsigned long long seen = store()->getCommitCount();
    // Gives the commits since the previous call and moves the mark: with seen at 1 and the count
    // now 2 it returns 1 and leaves seen at 2. Each call uses up what it reports, so a check must
    // follow directly on the step it is about.
    const auto commitsSince = [&] {
        return store()->getCommitCount() - std::exchange(seen, store()->getCommitCount());
    };

    // What a brush stroke does on every move: the same flag, flushed.
    for (int move = 0; move < 20; ++move) {
        store()->setBool("NailEditedd_1_3", true);
        store()->setFloat("AdScaleRatio", 0.75f);
        store()->setString("Stamp300", "Main_Print_4.png");
        store()->flush();
        EXPECT_EQ(commitsSince(), 0u) << "move " << move;
    }
    // A value pending for the next flush counts as held too: it is committed once.
    store()->setBool("NailEditedd_1_4", true);
    store()->setBool("NailEditedd_1_4", true);
    // Setters alone do not raise the count, whether or not the value is new.
    EXPECT_EQ(commitsSince(), 0u);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);
    store()->flush();
    EXPECT_EQ(commitsSince(), 0u);

    // A real change is committed, and so is the same number as another kind (the file types it anew),
    // and another real to the bit.
    store()->setBool("NailEditedd_1_3", false);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);
    store()->setFloat("NailEditedd_1_5", 1.0f);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);
    // 1.0f and true are the same number, yet the row has to change from real to integer, which the
    // raw rows confirm below.
    store()->setBool("NailEditedd_1_5", true);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);
    store()->setFloat("Zero", 0.0f);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);
    // 0.0f == -0.0f is true in C++, so a store comparing with == would skip this write and lose
    // the sign.
    store()->setFloat("Zero", -0.0f);
    store()->flush();
    EXPECT_EQ(commitsSince(), 1u);

    auto* s = reopen();
    // The count belongs to the instance: it starts at 0 again, and opening an existing file adds
    // nothing to it.
    EXPECT_EQ(s->getCommitCount(), 0u);
    EXPECT_FALSE(s->getBool("NailEditedd_1_3", true));
    EXPECT_TRUE(s->getBool("NailEditedd_1_4"));
    EXPECT_EQ(s->getFloat("AdScaleRatio"), 0.75f);
    EXPECT_EQ(s->getString("Stamp300"), "Main_Print_4.png");
    const auto rows = rawRows();
    EXPECT_EQ(rows.at("NailEditedd_1_5"), "integer:1");
    EXPECT_TRUE(log.errors().empty());
}

// Each text serves as key and as value, so both have to reach SQLite as data and not as part of a
// statement. The canary row would be gone if the DROP TABLE text had been run.
TEST_F(SettingsStoreTest, QuotesAndSqlLookingTextRoundTripUnchanged) {
    const std::string texts[] = {
        "it's",   "\"double\"",     "'); DROP TABLE settings; --",  "x' OR '1'='1",
        "%s%d%n", "?1 :name @v $v", std::string("nul\0inside", 10), "ネイル 💅",
    };
    store()->setBool("canary", true);
    for (const auto& t : texts) store()->setString(t, t + "|value");
    store()->flush();

    auto* s = reopen();
    for (const auto& t : texts) EXPECT_EQ(s->getString(t), t + "|value") << t;
    EXPECT_TRUE(s->getBool("canary"));
    EXPECT_EQ(s->getString("x"), "");
    // Eight texts and the canary make 9 rows. rawRows shortens the key with the zero byte to
    // "nul", which matches no other key, so the map still has one entry per row.
    EXPECT_EQ(rawRows().size(), std::size(texts) + 1);
}

// Adds the makings of a damaged store: bytes of a real store file, bytes of a valid database with
// a different table, and a search for the files that the store has set aside.
class DamagedStoreTest : public SettingsStoreTest {
  protected:
    // Bytes of a real store file, made by the store itself in a scratch directory.
    std::string realStoreBytes() {
        const fs::path scratch = root_ / "scratch";
        engine::Files::getInstance()->setWritableDirectory(scratch.string());
        // 300 rows of 40 characters spread the data over several database pages, so that cutting
        // or overwriting the later part hits real content.
        for (int i = 0; i < 300; ++i) store()->setString("Stamp" + std::to_string(i), std::string(40, 'p'));
        store()->flush();
        // Closing the last connection moves the write-ahead log into the main file. Read before
        // that, settings.sqlite could lack the rows just flushed.
        SettingsStore::destroyInstance();
        engine::Files::getInstance()->setWritableDirectory(dir_.string());
        return readFile(scratch / "settings.sqlite");
    }

    // A sound database whose "settings" table is not the store's.
    std::string foreignDatabaseBytes() {
        // The table has the right name but the columns name and data instead of key and value, so
        // SQLite finds the file in order and only the store's own query can tell.
        const fs::path foreign = root_ / "foreign.sqlite";
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return readFile(foreign);
    }

    // Matches names that start with the aside prefix, which leaves out settings.sqlite itself, and
    // skips journals set aside with it. dir_ must exist, since the iterator throws otherwise.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("settings.sqlite.corrupt-", 0) == 0 && name.find("journal") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

TEST_F(DamagedStoreTest, DamagedFileIsSetAsideAndAFreshStoreStarts) {
    const std::string real = realStoreBytes();
    ASSERT_GT(real.size(), 8192u);
    std::string badPages = real;
    // The first 4096 bytes stay intact, header included, so the file still looks like a database
    // and the damage shows only further in.
    for (size_t i = 4096; i < badPages.size(); ++i) badPages[i] = static_cast<char>(0xA5);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(3000, '\x5a') + "not a database"},
        {"sqlite header then garbage", std::string("SQLite format 3\0", 16) + std::string(5000, '\x7f')},
        {"truncated", real.substr(0, real.size() / 2 + 100)},
        {"overwritten pages", badPages},
        {"another program's settings table", foreignDatabaseBytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is closed before its directory is removed, so that no open connection from the
        // previous case outlives its files.
        SettingsStore::destroyInstance();
        fs::remove_all(dir_);
        log.clear();
        writeFile(file(), c.bytes);
        // An older aside file of this very second must not be overwritten.
        const fs::path older = dir_ / ("settings.sqlite.corrupt-" + std::to_string(std::time(nullptr)));
        // If the clock reaches the next second before the store opens, the two names differ anyway
        // and the checks below still hold.
        writeFile(older, "older");

        // The first call to store() meets the damaged file. The default true must come back, as
        // from a store that has never held the key.
        EXPECT_TRUE(store()->getBool("NailCreate_1_1", true));
        EXPECT_EQ(store()->getString("Stamp1", "none"), "none");
        store()->setString("Stamp1", "after");
        store()->flush();

        fs::path aside;
        for (const auto& p : asideFiles()) {
            if (p != older) aside = p;
        }
        ASSERT_FALSE(aside.empty());
        // The damaged file is kept byte for byte, not repaired or shortened on its way aside.
        EXPECT_EQ(readFile(aside), c.bytes);
        EXPECT_EQ(readFile(older), "older");
        EXPECT_GT(log.errorsMentioning(file().string(), aside.string()), 0u) << "no error naming both paths";

        log.clear();
        EXPECT_EQ(reopen()->getString("Stamp1"), "after");
        EXPECT_TRUE(log.errors().empty());
        // The older file and the one from this case: reopening the fresh store must not set
        // anything aside again.
        EXPECT_EQ(asideFiles().size(), 2u);
    }
}

TEST_F(DamagedStoreTest, EmptyFileIsAFreshStoreNotDamage) {
    // SQLite takes a file of zero bytes for a new, empty database, so there is nothing to set
    // aside.
    writeFile(file(), "");
    store()->setFloat("AdScaleRatio", 1.0f);
    store()->flush();
    EXPECT_EQ(reopen()->getFloat("AdScaleRatio"), 1.0f);
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(SettingsStoreTest, UnwritableDirectoryKeepsValuesInMemoryForTheRun) {
    const fs::path plain = root_ / "plain-file";
    writeFile(plain, "not a directory");
    // The parent of "sub" is a regular file, so the directory cannot be created by any user, root
    // included. Permission bits would not guarantee that.
    engine::Files::getInstance()->setWritableDirectory((plain / "sub").string());

    store()->setBool("NailCreate_1_2", true);
    store()->setString("Clipart2000", "Main_Diamond_3.png");
    store()->flush();
    EXPECT_TRUE(store()->getBool("NailCreate_1_2"));
    EXPECT_EQ(store()->getString("Clipart2000"), "Main_Diamond_3.png");
    EXPECT_GT(log.errorsMentioning((plain / "sub" / "settings.sqlite").string()), 0u)
        << "no error naming the store file";
    EXPECT_EQ(readFile(plain), "not a directory");

    // Nothing reached a disk, so a new run starts empty.
    EXPECT_FALSE(reopen()->getBool("NailCreate_1_2"));
}

TEST_F(SettingsStoreTest, ReadOnlyStoreStaysReadableAndUntouched) {
    const struct {
        const char* what;
        bool lockDirectory;
    } cases[] = {{"read-only file", false}, {"read-only directory", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::destroyInstance();
        fs::remove_all(dir_);
        store()->setString("Stamp300", "Main_Print_1.png");
        store()->flush();
        SettingsStore::destroyInstance();
        // Taken after the store is closed, when the write-ahead log has been merged, so that the
        // comparison at the end covers the whole content.
        const std::string before = readFile(file());
        // A locked file refuses writes to the database itself; a locked directory leaves the
        // file's own bits alone but lets no new file be created beside it.
        const fs::path locked = c.lockDirectory ? dir_ : file();
        fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // Root writes through permission bits, so this case only shows for an ordinary user.
        if (access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user";

        log.clear();
        EXPECT_EQ(store()->getString("Stamp300"), "Main_Print_1.png");
        store()->setString("Stamp300", "Main_Print_2.png");
        store()->flush();
        // The new value is served from memory for the rest of the run, while the file keeps
        // Main_Print_1.png.
        EXPECT_EQ(store()->getString("Stamp300"), "Main_Print_2.png");
        EXPECT_EQ(log.errors().size(), 1u) << "one error at open, none per write";
        EXPECT_GT(log.errorsMentioning(file().string()), 0u);
        EXPECT_EQ(readFile(file()), before);
        SettingsStore::destroyInstance();
        // Deleting a file takes write permission on its directory, not on the file, so this is
        // enough for the next round's remove_all, even if the file stays read-only.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    }
}

}  // namespace
