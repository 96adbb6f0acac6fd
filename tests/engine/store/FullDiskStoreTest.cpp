// The store on a disk that fills up and frees again: a file system of our own in front of SQLite's,
// whose writes fail while it is full.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "EngineTest.h"
#include "engine/platform/Files.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

// SQLite's default file system, except that writes fail with SQLITE_FULL while `full` is set.
namespace filling {

bool full = false;
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // SQLite's own file, right behind this one
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

const sqlite3_io_methods methods = {
    3,
    [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
    [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), out, n, at);
    },
    [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        return full ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), in, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); },
    [](sqlite3_file* f, int flags) { return inner(f)->pMethods->xSync(inner(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); },
    [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
    [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
    [](sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); },
    [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
    [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    },
    [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
    [](sqlite3_file* f, int remove) { return inner(f)->pMethods->xShmUnmap(inner(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return inner(f)->pMethods->xFetch(inner(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), at, p); },
};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<File*>(file);
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    const int rc = real->xOpen(real, name, wrapped->real, flags, outFlags);
    // Without methods SQLite does not close the file, so neither layer is closed.
    wrapped->base.pMethods = rc == SQLITE_OK && wrapped->real->pMethods ? &methods : nullptr;
    return rc;
}

// The default from here on, for every database opened later.
void install() {
    full = false;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "filling";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = open;
    vfs.pNext = nullptr;
    sqlite3_vfs_register(&vfs, 1);
}

void uninstall() {
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(real, 1);
    full = false;
}

}  // namespace filling

class FullDiskStoreTest : public enginetest::ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        filling::install();
        dir_ = root_ / "writable";
        engine::Files::getInstance()->setWritableDirectory(dir_.string());
    }
    void TearDown() override {
        ScratchDirTest::TearDown();  // closes the store first
        filling::uninstall();
    }

    static SettingsStore* store() { return SettingsStore::getInstance(); }
    static SettingsStore* reopen() {
        SettingsStore::destroyInstance();
        return SettingsStore::getInstance();
    }
    fs::path file() const { return dir_ / "settings.sqlite"; }

    // What another reader finds in the file: key -> value as text.
    std::map<std::string, std::string> fileRows() const {
        const bool wasFull = filling::full;
        filling::full = false;  // a reader may need to write the shared-memory index
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr);
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                const auto text = [stmt](int i) {
                    const auto* t = sqlite3_column_text(stmt, i);
                    return std::string(t ? reinterpret_cast<const char*>(t) : "");
                };
                rows[text(0)] = text(1);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        filling::full = wasFull;
        return rows;
    }

    size_t infoLinesMentioning(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.at(engine::LogLevel::Info))
            n += line.message.find(text) != std::string::npos;
        return n;
    }

    // An earlier run, on a disk with room.
    void earlierRun() {
        store()->setString("Stamp300", "Main_Print_9.png");
        store()->setBool("NailCreate_1_3", false);
        store()->setFloat("AdScaleRatio", 0.5f);
        store()->flush();
        reopen();
    }

    fs::path dir_;
};

// What this run wrote, read back through each typed getter as the game would.
void expectThisRunsValues(SettingsStore* s) {
    EXPECT_EQ(s->getString("Stamp300"), "Main_Print_3.png");
    EXPECT_TRUE(s->getBool("NailCreate_1_3"));
    EXPECT_EQ(s->getFloat("NailCreate_1_3", 9.0f), 1.0f);
    EXPECT_EQ(s->getString("NailCreate_1_3", "d"), "d");
    EXPECT_EQ(s->getFloat("AdScaleRatio"), 1.0f);
    EXPECT_TRUE(s->getBool("AdScaleRatio"));
    EXPECT_EQ(s->getString("Clipart2000"), "Main_Diamond_3.png");
    EXPECT_FALSE(s->getBool("Clipart2000", false));
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(s->getBool("NailEditedd_1_" + std::to_string(f)), f % 2 == 1) << f;
    EXPECT_EQ(s->getString("never written", "none"), "none");
}

TEST_F(FullDiskStoreTest, AFailedCommitKeepsTheRunsValuesReadableAndALaterFlushWritesThem) {
    earlierRun();
    filling::full = true;
    store()->setString("Stamp300", "Main_Print_3.png");
    store()->setBool("NailCreate_1_3", true);
    store()->flush();
    // Written and flushed one by one, as the game does, each flush failing again.
    store()->setFloat("AdScaleRatio", 1.0f);
    store()->flush();
    store()->setString("Clipart2000", "Main_Diamond_3.png");
    store()->flush();
    for (int f = 1; f <= 5; ++f) {
        store()->setBool("NailEditedd_1_" + std::to_string(f), f % 2 == 1);
        store()->flush();
    }
    expectThisRunsValues(store());
    EXPECT_EQ(log.errors().size(), 1u) << "one line for the whole spell, not one per flush";
    EXPECT_EQ(log.errorsMentioning(file().string(), "full"), 1u);
    // The file still holds the earlier run, whole.
    auto rows = fileRows();
    EXPECT_EQ(rows.at("Stamp300"), "Main_Print_9.png");
    EXPECT_EQ(rows.count("Clipart2000"), 0u);

    // Space again: the next flush writes everything kept, though nothing new was written.
    filling::full = false;
    store()->flush();
    rows = fileRows();
    EXPECT_EQ(rows.at("Stamp300"), "Main_Print_3.png");
    EXPECT_EQ(rows.at("NailCreate_1_3"), "1");
    EXPECT_EQ(rows.at("Clipart2000"), "Main_Diamond_3.png");
    EXPECT_EQ(rows.at("NailEditedd_1_5"), "1");
    EXPECT_EQ(infoLinesMentioning("wrote the 9 change(s) kept in memory to " + file().string()), 1u);
    expectThisRunsValues(store());

    // Back to plain commits: a later write reaches the file with its own flush.
    store()->setString("Stamp301", "Main_Print_4.png");
    store()->flush();
    EXPECT_EQ(fileRows().at("Stamp301"), "Main_Print_4.png");
    expectThisRunsValues(reopen());
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(FullDiskStoreTest, TheDiskFillingAgainIsSaidAgainAndClosingWhileFullSaysWhatIsLost) {
    earlierRun();
    for (int spell = 1; spell <= 2; ++spell) {
        SCOPED_TRACE(spell);
        filling::full = true;
        store()->setString("Stamp300", "Main_Print_" + std::to_string(spell) + ".png");
        store()->flush();
        store()->flush();
        EXPECT_EQ(log.errorsMentioning("cannot commit to " + file().string()), static_cast<size_t>(spell));
        filling::full = false;
        store()->flush();
        EXPECT_EQ(fileRows().at("Stamp300"), "Main_Print_" + std::to_string(spell) + ".png");
    }

    filling::full = true;
    store()->setString("Stamp300", "Main_Print_7.png");
    store()->setBool("NailCreate_1_3", true);
    store()->flush();
    store()->setString("Clipart2000", "not flushed");
    SettingsStore::destroyInstance();
    EXPECT_EQ(log.errorsMentioning("3 change(s) could not be written to " + file().string(), "lost"), 1u);
    EXPECT_EQ(log.errors().size(), 4u);

    // The next run finds the last state that reached the file, undamaged.
    filling::full = false;
    EXPECT_EQ(store()->getString("Stamp300"), "Main_Print_2.png");
    EXPECT_FALSE(store()->getBool("NailCreate_1_3", false));
    EXPECT_EQ(store()->getString("Clipart2000", "none"), "none");
    EXPECT_EQ(log.errors().size(), 4u);
}

}  // namespace
