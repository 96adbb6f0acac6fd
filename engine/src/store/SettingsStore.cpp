#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

constexpr const char* kTag = "SettingsStore";
constexpr const char* kFileName = "settings.sqlite";

std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

// Resets a statement when a read or write is done with it, so no lock outlives the call.
struct StatementReset {
    sqlite3_stmt* stmt;
    ~StatementReset() {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
};

enum class OpenResult { Ok, Damaged, Unavailable };

// A path as the path part of a "file:" name: the characters that end it or escape are escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

// A value as the file types it: booleans are integers, floats reals, strings text. What else a file
// may hold (null, blobs) is the monostate.
using Value = std::variant<std::monostate, long long, double, std::string>;

int bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    if (const auto* i = std::get_if<long long>(&value)) return sqlite3_bind_int64(stmt, index, *i);
    if (const auto* d = std::get_if<double>(&value)) return sqlite3_bind_double(stmt, index, *d);
    if (const auto* t = std::get_if<std::string>(&value))
        return bindText(stmt, index, *t) ? SQLITE_OK : SQLITE_ERROR;
    return sqlite3_bind_null(stmt, index);
}

// The same value as the file would hold it: of the same kind, and for reals the same bits (so 0.0 and
// -0.0 differ, and a NaN is written again rather than taken for itself).
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

Value columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return static_cast<long long>(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, column);
        case SQLITE_TEXT: {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
        }
        default:
            return std::monostate{};
    }
}

}  // namespace

struct SettingsStore::Impl {
    bool opened = false;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    std::string path;
    std::string lastError;
    int lastErrorCode = SQLITE_OK;
    // Every write since the last commit that reached the file. A failed commit (a full disk) cancels
    // the transaction, so these are what the run still reads while `holding`, and what a later flush
    // writes again.
    std::map<std::string, Value> uncommitted;
    bool holding = false;
    unsigned long long commits = 0;

    ~Impl() {
        if (holding && !uncommitted.empty()) {
            ENGINE_LOGE(kTag, "%zu change(s) could not be written to %s and are lost", uncommitted.size(),
                        path.c_str());
        }
        close();
    }

    void close() {
        for (sqlite3_stmt** stmt : {&selectStmt, &upsertStmt, &beginStmt, &commitStmt}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        // An open transaction is rolled back here: the file keeps its last committed state.
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void ensureOpen() {
        if (opened) return;
        opened = true;
        path = Files::getInstance()->getWritableDirectory() + kFileName;

        OpenResult result = openAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (result == OpenResult::Damaged) {
            const std::string reason = lastError;
            close();
            const std::string aside = setAside(path);
            if (aside.empty()) {
                ENGINE_LOGE(kTag, "%s is damaged (%s) and cannot be moved aside; settings kept in memory",
                            path.c_str(), reason.c_str());
                openInMemory();
                return;
            }
            ENGINE_LOGE(kTag, "%s is damaged (%s); moved it to %s and started a fresh store", path.c_str(),
                        reason.c_str(), aside.c_str());
            result = openAt(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        }
        if (result != OpenResult::Ok) {
            const std::string reason = lastError;
            close();
            // A store in write-ahead mode in a directory that cannot be written can still be read.
            std::error_code ec;
            if (std::filesystem::exists(path, ec) && copyToMemory()) {
                ENGINE_LOGE(kTag,
                            "%s cannot be written; reading it and keeping changes in memory for this run",
                            path.c_str());
                return;
            }
            ENGINE_LOGE(kTag, "cannot open %s (%s); settings kept in memory for this run", path.c_str(),
                        reason.c_str());
            close();
            openInMemory();
            return;
        }
        // Without a writable directory the journal cannot be made, so writes would fail one by one.
        const std::string dir = Files::getInstance()->getWritableDirectory();
        if (sqlite3_db_readonly(db, "main") == 1 || access(dir.c_str(), W_OK) != 0) {
            ENGINE_LOGE(kTag, "%s cannot be written; reading it and keeping changes in memory for this run",
                        path.c_str());
            close();
            if (!copyToMemory()) openInMemory();
            return;
        }
    }

    bool exec(const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            lastError = message ? message : sqlite3_errstr(rc);
            lastErrorCode = rc;
        }
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    OpenResult fail(int rc) {
        lastErrorCode = rc;
        if (lastError.empty()) lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return isDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }

    // sqlite3_open_v2 accepts any bytes; the file is only read on the first query, so check it here.
    OpenResult openAt(const std::string& file, int flags) {
        lastError.clear();
        lastErrorCode = SQLITE_OK;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_busy_timeout(db, 1000);

        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(check, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return fail(rc);
        if (verdict != "ok") {
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            lastError = "integrity check: " + verdict;
            return OpenResult::Damaged;
        }
        return prepareSchema(file != ":memory:");
    }

    // Each flush stays a durable commit, but a cheap one: appended to the write-ahead log, which is
    // synced at checkpoints rather than at every commit. A power cut can lose the last few commits,
    // never the file; a crash of the game loses nothing committed. Only a file known to be ours is
    // switched (the switch rewrites its header), and one that cannot be written keeps its mode.
    void useWriteAheadLog() {
        char* ignored = nullptr;
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &ignored);
        sqlite3_free(ignored);
    }

    bool hasSettingsTable() {
        sqlite3_stmt* stmt = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            found = sqlite3_step(stmt) == SQLITE_ROW;
        }
        sqlite3_finalize(stmt);
        return found;
    }

    OpenResult prepareSchema(bool onDisk = false) {
        if (onDisk) exec("PRAGMA synchronous=NORMAL");
        const bool fresh = !hasSettingsTable();
        if (onDisk && fresh) useWriteAheadLog();
        if (!exec("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)"))
            return fail(lastErrorCode);
        const struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&selectStmt, "SELECT value FROM settings WHERE key = ?1"},
            {&upsertStmt,
             "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
             "excluded.value"},
            {&beginStmt, "BEGIN"},
            {&commitStmt, "COMMIT"},
        };
        for (const auto& s : statements) {
            const int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc == SQLITE_OK) continue;
            // A "settings" table of another shape: this file is not ours to use.
            if ((rc & 0xff) == SQLITE_ERROR) {
                lastError = sqlite3_errmsg(db);
                return OpenResult::Damaged;
            }
            return fail(rc);
        }
        if (onDisk && !fresh) useWriteAheadLog();
        return OpenResult::Ok;
    }

    void openInMemory() {
        if (openAt(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY) != OpenResult::Ok) {
            ENGINE_LOGE(kTag, "cannot start an in-memory store (%s); settings are not kept",
                        lastError.c_str());
            close();
        }
    }

    // Keeps what the read-only file holds readable while writes go to memory. False when it cannot
    // be read at all.
    bool copyToMemory() {
        close();
        // Read as it is; failing that (write-ahead mode wants its shared-memory file beside it), as an
        // unchanging file.
        const std::string file = uriPath(path);
        for (const std::string& name : {"file:" + file + "?mode=ro", "file:" + file + "?immutable=1"}) {
            sqlite3* fileDb = nullptr;
            bool copied = false;
            if (sqlite3_open_v2(name.c_str(), &fileDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                    SQLITE_OK &&
                sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_backup* backup = sqlite3_backup_init(db, "main", fileDb, "main");
                if (backup) sqlite3_backup_step(backup, -1);
                copied = backup && sqlite3_backup_finish(backup) == SQLITE_OK;
            }
            sqlite3_close(fileDb);
            if (copied && prepareSchema() == OpenResult::Ok) return true;
            close();
        }
        return false;
    }

    // Renames the damaged file (and any journal beside it) to an unused ".corrupt-<unix time>" name.
    static std::string setAside(const std::string& file) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const std::string base =
            file + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = base;
        for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-journal", ec); ++n) {
            aside = base + "-" + std::to_string(n);
        }
        fs::rename(file, aside, ec);
        if (ec) {
            ENGINE_LOGE(kTag, "cannot rename %s to %s: %s", file.c_str(), aside.c_str(),
                        ec.message().c_str());
            return "";
        }
        // A leftover journal would otherwise be replayed into the fresh file.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const std::string side = file + suffix;
            if (!fs::exists(side, ec)) continue;
            fs::rename(side, aside + suffix, ec);
            if (ec) fs::remove(side, ec);
        }
        return aside;
    }

    std::optional<Value> find(const std::string& key) {
        ensureOpen();
        if (holding) {
            const auto kept = uncommitted.find(key);
            if (kept != uncommitted.end()) return kept->second;
        }
        if (!selectStmt) return std::nullopt;
        StatementReset reset{selectStmt};
        if (!bindText(selectStmt, 1, key)) return std::nullopt;
        const int rc = sqlite3_step(selectStmt);
        if (rc == SQLITE_ROW) return columnValue(selectStmt, 0);
        if (rc != SQLITE_DONE) ENGINE_LOGE(kTag, "cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db));
        return std::nullopt;
    }

    // The database's message, with the system's reason when there is one ("File too large").
    std::string reason() const {
        std::string text = sqlite3_errmsg(db);
        if (const int err = sqlite3_system_errno(db)) text += std::string(" (") + std::strerror(err) + ")";
        return text;
    }

    // Said once: the changes stay readable, and every later flush tries to write them again.
    void hold(const std::string& what) {
        if (!holding) {
            ENGINE_LOGE(kTag, "%s: %s; this run keeps its changes in memory and writes them at a later flush",
                        what.c_str(), reason().c_str());
        }
        holding = true;
        rollback();
    }

    void rollback() {
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
    }

    bool begin() {
        if (!sqlite3_get_autocommit(db)) return true;
        const int rc = sqlite3_step(beginStmt);
        sqlite3_reset(beginStmt);
        return rc == SQLITE_DONE;
    }

    bool upsert(const std::string& key, const Value& value) {
        StatementReset reset{upsertStmt};
        return bindText(upsertStmt, 1, key) && bindValue(upsertStmt, 2, value) == SQLITE_OK &&
               sqlite3_step(upsertStmt) == SQLITE_DONE;
    }

    bool commit() {
        const int rc = sqlite3_step(commitStmt);
        sqlite3_reset(commitStmt);
        if (rc == SQLITE_DONE) ++commits;
        return rc == SQLITE_DONE;
    }

    // Writes the value inside the pending transaction. A value the key already holds (committed, or
    // pending for the next flush) is not written again: it would only make the next flush a commit of
    // nothing new.
    void write(const std::string& key, Value value) {
        ensureOpen();
        if (!upsertStmt) return;
        if (const std::optional<Value> stored = find(key); stored && sameValue(*stored, value)) return;
        if (holding) {
            uncommitted[key] = std::move(value);
            return;
        }
        if (!begin()) {
            uncommitted[key] = std::move(value);
            hold("cannot start a transaction in " + path);
            return;
        }
        const bool written = upsert(key, value);
        uncommitted[key] = std::move(value);
        if (!written) hold("cannot write \"" + key + "\" to " + path);
    }

    void flush() {
        ensureOpen();
        if (!commitStmt) return;
        if (holding) {
            writeHeldChanges();
            return;
        }
        if (sqlite3_get_autocommit(db)) return;
        if (commit()) {
            uncommitted.clear();
            return;
        }
        hold("cannot commit to " + path);
    }

    // Once space is back, the kept changes go to the file in one transaction.
    void writeHeldChanges() {
        rollback();
        bool written = begin();
        for (auto it = uncommitted.begin(); written && it != uncommitted.end(); ++it)
            written = upsert(it->first, it->second);
        if (!written || !commit()) {
            rollback();
            return;
        }
        ENGINE_LOGI(kTag, "wrote the %zu change(s) kept in memory to %s", uncommitted.size(), path.c_str());
        uncommitted.clear();
        holding = false;
    }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() = default;

SettingsStore* SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SettingsStore());
    return slot.get();
}

void SettingsStore::destroyInstance() {
    instanceSlot().reset();
}

bool SettingsStore::hasInstance() {
    return instanceSlot() != nullptr;
}

// Booleans and floats are both numbers and read each other; any other stored kind reads as the default.
bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    const std::optional<Value> value = impl_->find(key);
    if (!value) return defaultValue;
    if (const auto* i = std::get_if<long long>(&*value)) return *i != 0;
    if (const auto* d = std::get_if<double>(&*value)) return *d != 0.0;
    ENGINE_LOGW(kTag, "\"%s\" does not hold a boolean", key.c_str());
    return defaultValue;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    impl_->write(key, value ? 1LL : 0LL);
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) {
    const std::optional<Value> value = impl_->find(key);
    if (!value) return defaultValue;
    if (const auto* i = std::get_if<long long>(&*value)) return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(&*value)) return static_cast<float>(*d);
    ENGINE_LOGW(kTag, "\"%s\" does not hold a number", key.c_str());
    return defaultValue;
}

void SettingsStore::setFloat(const std::string& key, float value) {
    impl_->write(key, static_cast<double>(value));
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    std::optional<Value> value = impl_->find(key);
    if (!value) return defaultValue;
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    ENGINE_LOGW(kTag, "\"%s\" does not hold a string", key.c_str());
    return defaultValue;
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    impl_->write(key, value);
}

void SettingsStore::flush() {
    impl_->flush();
}

unsigned long long SettingsStore::getCommitCount() const {
    return impl_->commits;
}

}  // namespace engine
