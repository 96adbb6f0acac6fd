/*
 * Keeps each look as one database row plus PNG files named after its id. Saves and deletions are
 * queued as jobs that a single worker thread runs in the order they were posted, leaving an
 * outcome for each, while queries read the database directly on the caller's thread. The row
 * decides whether a look exists: it is written after the files and deleted before them, and
 * leftover files are swept at the next opening. One mutex guards the queue, the counters and the
 * outcomes, and it is released while a job works.
 */
#include "AlbumStore.h"

#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "GameState.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "album";
constexpr const char* kDatabaseName = "album.sqlite";
constexpr const char* kFolderName = "album";

std::unique_ptr<AlbumStore>& instanceSlot() {
    static std::unique_ptr<AlbumStore> instance;
    return instance;
}

// Finalizes its statement when it goes out of scope. With no database, or SQL that does not
// compile, stmt stays null and the object tests false, so each query checks it before stepping.
// Finalizing null does nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

// The id a file of the album belongs to, from "look-<id>-…"; nothing for any other name.
std::optional<int64_t> idOfFile(const std::string& name) {
    long long id = 0;
    int used = 0;
    // The %n stores its count only if the dash after the number matched, and it is not part of
    // sscanf's result. "look-12-thumb.png" gives id 12 with used at 8, while "look-12.png" also
    // returns 1 but leaves used at 0 and is refused.
    if (std::sscanf(name.c_str(), "look-%lld-%n", &id, &used) != 1 || used == 0 || id <= 0)
        return std::nullopt;
    return static_cast<int64_t>(id);
}

// Failures arrive here as text, so a full disk, a file over the size limit and an exceeded quota
// are recognised by the system's own wording for them.
bool isSpaceProblem(const std::string& error) {
    return error.find(std::strerror(ENOSPC)) != std::string::npos ||
           error.find(std::strerror(EFBIG)) != std::string::npos ||
           error.find(std::strerror(EDQUOT)) != std::string::npos;
}

// The thumbnail: each block of shrink x shrink texels averaged, the rows turned top first, the alpha
// made straight, as PNG files hold it.
engine::Image shrinkToThumbnail(const AlbumStore::ReadBack& snapshot, int shrink) {
    engine::Image out;
    out.width = snapshot.width / shrink;
    out.height = snapshot.height / shrink;
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    const size_t rowBytes = static_cast<size_t>(snapshot.width) * 4;
    for (int ty = 0; ty < out.height; ++ty) {
        // With shrink 4 and 256 rows out, the top row 0 averages GL rows 1020 to 1023 and the last
        // row, 255, averages rows 0 to 3.
        const int glRow = (out.height - 1 - ty) * shrink;  // GL's rows run bottom first
        for (int tx = 0; tx < out.width; ++tx) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy) {
                const uint8_t* row = snapshot.texels.data() + static_cast<size_t>(glRow + dy) * rowBytes;
                for (int dx = 0; dx < shrink; ++dx) {
                    const uint8_t* p = row + static_cast<size_t>(tx * shrink + dx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            uint8_t* o =
                out.pixels.data() + (static_cast<size_t>(ty) * static_cast<size_t>(out.width) + tx) * 4;
            const unsigned n = static_cast<unsigned>(shrink * shrink);
            // Adding half of n rounds to the nearest value: for 16 texels with a sum of 40, (40 +
            // 8) / 16 gives 3 where plain division gives 2.
            for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    // Done after the averaging, so each texel's colour has counted in proportion to its alpha and
    // transparent ones have not tinted the edges.
    engine::unpremultiplyAlpha(out.pixels);
    return out;
}

// Copies the area out row by row, keeping GL's row order and the alpha as they are, unlike the
// thumbnail. The area must lie inside the picture, as nothing is clipped. In a picture 100 wide,
// an area at x 10, y 5 starts at byte (5 * 100 + 10) * 4 = 2040.
std::vector<uint8_t> cropArea(const AlbumStore::ReadBack& picture) {
    std::vector<uint8_t> out(static_cast<size_t>(picture.areaWidth) *
                             static_cast<size_t>(picture.areaHeight) * 4);
    const size_t rowBytes = static_cast<size_t>(picture.areaWidth) * 4;
    for (int y = 0; y < picture.areaHeight; ++y) {
        const size_t from = (static_cast<size_t>(picture.y + y) * static_cast<size_t>(picture.width) +
                             static_cast<size_t>(picture.x)) *
                            4;
        std::memcpy(out.data() + static_cast<size_t>(y) * rowBytes, picture.texels.data() + from, rowBytes);
    }
    return out;
}

}  // namespace

AlbumStore* AlbumStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new AlbumStore());
        slot->open();
        // The worker starts after open() has finished, so it finds the folder, the database and
        // the swept files settled. It starts even if opening failed; write then returns a failed
        // outcome for each save.
        slot->worker_ = std::thread([store = slot.get()] { store->run(); });
    }
    return slot.get();
}

// Waits for the queued jobs through the destructor. A later getInstance opens the album afresh.
void AlbumStore::destroyInstance() {
    instanceSlot().reset();
}

AlbumStore::AlbumStore() = default;

// The flag is set under the lock so that the worker cannot miss the wake-up between testing it and
// going to sleep. run() finishes the jobs still queued before it returns, so the join may take as
// long as they do, and the database is closed only after that.
AlbumStore::~AlbumStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (db_) sqlite3_close(db_);
}

std::string AlbumStore::thumbnailPath(int64_t id) const {
    return folder_ + "/look-" + std::to_string(id) + "-thumb.png";
}

std::string AlbumStore::picturePath(int64_t id, int n) const {
    return folder_ + "/look-" + std::to_string(id) + "-" + std::to_string(n) + ".png";
}

// Makes up to two attempts: if the first finds a damaged database, it is set aside and the second
// starts with a new file. On false, db_ is null, the queries return nothing and saves fail with a
// message.
bool AlbumStore::open() {
    const std::string writable = engine::Files::getInstance()->getWritableDirectory();
    folder_ = writable + kFolderName;
    dbPath_ = writable + kDatabaseName;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        ENGINE_LOGE(kTag, "cannot make the album's folder %s: %s; looks cannot be kept", folder_.c_str(),
                    ec.message().c_str());
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        // The caller's thread queries this connection while the worker writes through it, which is
        // why SQLite is asked to serialize its use.
        int rc = sqlite3_open_v2(dbPath_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        // A row goes in whole or not at all, and is on the disk once committed.
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc =
                sqlite3_exec(db_,
                             "CREATE TABLE IF NOT EXISTS looks (id INTEGER PRIMARY KEY, pictures INTEGER NOT "
                             "NULL, look TEXT NOT NULL)",
                             nullptr, nullptr, nullptr);
        }
        bool whole = rc == SQLITE_OK;
        if (whole) {
            // A damaged file can still open and accept the statements above, so its pages are
            // checked too. In that case rc is still SQLITE_OK and only whole turns false.
            Statement check(db_, "PRAGMA quick_check");
            whole = check && sqlite3_step(check.stmt) == SQLITE_ROW &&
                    std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0)), "ok") == 0;
        }
        if (whole) break;
        const std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open it";
        // A file that cannot be opened, a full disk and a read or write error do not show that the
        // album is damaged, so it is left in place for another run. The mask reduces SQLite's
        // extended codes to their primary one.
        if (attempt == 1 || (rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_FULL ||
            (rc & 0xff) == SQLITE_IOERR) {
            ENGINE_LOGE(kTag, "cannot open %s: %s; looks cannot be kept this run", dbPath_.c_str(),
                        why.c_str());
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        setAside(why);
    }
    Statement last(db_, "SELECT MAX(id) FROM looks");
    // An empty table still returns one row, holding NULL, which reads as 0, so the first id is 1.
    // With 7 as the highest id, the next is 8.
    if (last && sqlite3_step(last.stmt) == SQLITE_ROW) nextId_ = sqlite3_column_int64(last.stmt, 0) + 1;
    sweep();
    return true;
}

// A damaged album is kept aside, pictures and all, and a new one begins.
void AlbumStore::setAside(const std::string& why) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    std::string aside;
    for (int n = 1;; ++n) {
        aside = dbPath_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside)) break;
    }
    std::error_code ec;
    fs::rename(dbPath_, aside, ec);
    // A log left under the old name would be taken for the new database's own.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(dbPath_ + suffix, ec);
    // The pictures move as well: ids begin at 1 again in the new album, whose files would
    // otherwise share names with the old ones, and sweep would delete the old files as belonging
    // to no row.
    fs::rename(folder_, aside + "-pictures", ec);
    fs::create_directories(folder_, ec);
    ENGINE_LOGE(kTag, "%s is damaged (%s); it is kept as %s and a new album begins", dbPath_.c_str(),
                why.c_str(), aside.c_str());
}

// Files no row names: a save cut short, or a deletion whose files outlived its row.
void AlbumStore::sweep() {
    std::set<int64_t> named;
    Statement ids(db_, "SELECT id FROM looks");
    while (ids && sqlite3_step(ids.stmt) == SQLITE_ROW) named.insert(sqlite3_column_int64(ids.stmt, 0));
    std::error_code ec;
    size_t removed = 0;
    for (const auto& file : fs::directory_iterator(folder_, ec)) {
        const std::string name = file.path().filename().string();
        const std::optional<int64_t> id = idOfFile(name);
        if (id && named.count(*id)) {
            // Even for a look that has its row, a name containing this marks an unfinished file,
            // which is removed.
            if (name.find(".partial-") == std::string::npos) continue;
        }
        std::error_code gone;
        if (fs::remove_all(file.path(), gone) > 0) ++removed;
    }
    if (removed > 0) ENGINE_LOGI(kTag, "removed %zu file(s) no saved look names", removed);
}

// Ids grow with each save, so descending ids put the newest first. Saves still in the queue have
// no row yet and are not listed.
std::vector<AlbumStore::Entry> AlbumStore::entries() {
    std::vector<Entry> out;
    Statement select(db_, "SELECT id, look FROM looks ORDER BY id DESC");
    while (select && sqlite3_step(select.stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
        out.push_back({sqlite3_column_int64(select.stmt, 0), text ? text : ""});
    }
    return out;
}

// Gives nothing both for an unknown id and for an album that could not be opened.
std::optional<AlbumStore::Entry> AlbumStore::entry(int64_t id) {
    Statement select(db_, "SELECT look FROM looks WHERE id = ?1");
    if (!select) return std::nullopt;
    sqlite3_bind_int64(select.stmt, 1, id);
    if (sqlite3_step(select.stmt) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
    return Entry{id, text ? text : ""};
}

// Adds the saves still queued or being written to the rows, so a look counts from the moment save
// is called; one that fails drops out again.
int AlbumStore::lookCount() {
    int rows = 0;
    Statement count(db_, "SELECT COUNT(*) FROM looks");
    if (count && sqlite3_step(count.stmt) == SQLITE_ROW) rows = sqlite3_column_int(count.stmt, 0);
    std::lock_guard<std::mutex> lock(mutex_);
    return rows + pendingSaves_;
}

// Returns the id at once, before anything is on the disk; whether the save succeeded comes later
// as an outcome. The pictures are moved into the job rather than copied, and the job is mutable so
// that write can free them one by one.
int64_t AlbumStore::save(std::string lookText, std::vector<ReadBack> pictures, ReadBack snapshot) {
    const int64_t id = nextId_++;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++pendingSaves_;
    }
    post([this, id, lookText = std::move(lookText), pictures = std::move(pictures),
          snapshot = std::move(snapshot)]() mutable {
        Outcome outcome = write(id, lookText, pictures, snapshot);
        // The mutex can be taken here because run() releases it while a job works.
        std::lock_guard<std::mutex> lock(mutex_);
        --pendingSaves_;
        return outcome;
    });
    return id;
}

// Jobs run in the order they were posted, so deleting a look whose save is still queued first lets
// that save finish.
void AlbumStore::remove(int64_t id) {
    post([this, id] { return erase(id); });
}

// Stamps the job with the current frame, or 0 without a director. takeOutcomes and waitForPosted
// use the stamp to pick out the work asked for up to a given frame.
void AlbumStore::post(std::function<Outcome()> job) {
    const engine::Director* director = engine::Director::existingInstance();
    const uint64_t frame = director ? director->getTotalFrames() : 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(job), frame});
    }
    wake_.notify_one();
}

void AlbumStore::run() {
#if defined(__linux__)
    // Only on a core nothing else wants: a look may take longer to be written, a frame may not. Whoever
    // waits for the album's work leaves their core to it.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Tested on the queue rather than on stopping_, so jobs already posted are still carried
        // out during shutdown.
        if (jobs_.empty()) return;  // stopping, and nothing left to finish
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left the queue but is not finished, so it is counted here before the lock is
        // released; otherwise waitForPending could return while it is still working.
        ++running_;
        runningFrame_ = job.postedFrame;
        lock.unlock();
        Outcome outcome = job.work();
        outcome.postedFrame = job.postedFrame;
        lock.lock();
        --running_;
        // The outcome is stored under the same lock that ends the running count, so whoever finds
        // no work pending also finds the outcome in the list.
        outcomes_.push_back(std::move(outcome));
        // Sent after each job, not just the last, because waitForPosted may be satisfied while
        // later jobs are still queued.
        idle_.notify_all();
    }
}

// Without a frame it takes all the outcomes. With outcomes posted in frames 10, 10 and 12 and
// postedBy 11, it takes the first two and leaves the third for a later call.
std::vector<AlbumStore::Outcome> AlbumStore::takeOutcomes(std::optional<uint64_t> postedBy) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!postedBy) return std::exchange(outcomes_, {});
    // Jobs run in order, so the outcomes asked for by then come first.
    const auto later = std::find_if(outcomes_.begin(), outcomes_.end(),
                                    [&](const Outcome& o) { return o.postedFrame > *postedBy; });
    std::vector<Outcome> taken(std::make_move_iterator(outcomes_.begin()), std::make_move_iterator(later));
    outcomes_.erase(outcomes_.begin(), later);
    return taken;
}

size_t AlbumStore::pendingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_;
}

size_t AlbumStore::outcomeCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outcomes_.size();
}

void AlbumStore::waitForPending() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

// Looking at the running job and the front of the queue is enough, because stamps do not decrease
// along the queue. With jobs from frames 10 and 12 and frame 10 asked for, it returns once the
// first is done, though the second may be running by then.
void AlbumStore::waitForPosted(uint64_t frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] {
        if (running_ > 0 && runningFrame_ <= frame) return false;
        return jobs_.empty() || jobs_.front().postedFrame > frame;
    });
}

// Worker thread: the files first, each whole and synced, then the row. On any failure the files of
// this look go and the album stays as it was.
AlbumStore::Outcome AlbumStore::write(int64_t id, const std::string& lookText,
                                      std::vector<ReadBack>& pictures, ReadBack& snapshot) {
    Outcome outcome;
    outcome.id = id;
    std::vector<std::string> written;
    // Removes just the files listed in written, which holds those already completed, and fills in
    // the outcome to return. Anything left beyond that is for sweep at the next opening.
    const auto fail = [&](const std::string& problem) {
        std::error_code ignored;
        for (const std::string& path : written) fs::remove(path, ignored);
        outcome.kind = Outcome::Kind::Failed;
        outcome.problem = problem;
        outcome.diskFull = isSpaceProblem(problem);
        return outcome;
    };
    if (!db_) return fail("the album could not be opened");
    std::string error;
    const engine::Image thumbnail = shrinkToThumbnail(snapshot, kThumbnailShrink);
    // Swapping with an empty vector gives the memory back, which clear() would not. The snapshot
    // and then each picture are released as soon as their file is written, so memory use falls as
    // the save goes on.
    std::vector<uint8_t>().swap(snapshot.texels);
    if (!engine::writePng(thumbnailPath(id), thumbnail.pixels, thumbnail.width, thumbnail.height, error))
        return fail("cannot write " + thumbnailPath(id) + ": " + error);
    written.push_back(thumbnailPath(id));
    for (size_t n = 0; n < pictures.size(); ++n) {
        const ReadBack& p = pictures[n];
        const std::string path = picturePath(id, static_cast<int>(n));
        if (!engine::writePng(path, cropArea(p), p.areaWidth, p.areaHeight, error))
            return fail("cannot write " + path + ": " + error);
        written.push_back(path);
        std::vector<uint8_t>().swap(pictures[n].texels);
    }
    // The row is what makes the look exist for entries() and entry(), so it is added once all the
    // files are in place.
    Statement insert(db_, "INSERT INTO looks (id, pictures, look) VALUES (?1, ?2, ?3)");
    if (!insert) return fail(std::string("cannot add the look's row: ") + sqlite3_errmsg(db_));
    sqlite3_bind_int64(insert.stmt, 1, id);
    sqlite3_bind_int64(insert.stmt, 2, static_cast<sqlite3_int64>(pictures.size()));
    sqlite3_bind_text(insert.stmt, 3, lookText.data(), static_cast<int>(lookText.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert.stmt);
    if (rc != SQLITE_DONE) {
        std::string problem = std::string("cannot add the look's row: ") + sqlite3_errmsg(db_);
        Outcome failed = fail(problem);
        // SQLite words a full disk in its own way, which isSpaceProblem does not look for, so the
        // result code is checked as well.
        failed.diskFull = failed.diskFull || (rc & 0xff) == SQLITE_FULL;
        return failed;
    }
    outcome.kind = Outcome::Kind::Saved;
    return outcome;
}

// Worker thread: the row first, so that no row is left naming files that are gone.
AlbumStore::Outcome AlbumStore::erase(int64_t id) {
    Outcome outcome;
    outcome.id = id;
    outcome.removal = true;
    Statement count(db_, "SELECT pictures FROM looks WHERE id = ?1");
    int pictures = 0;
    if (count) {
        sqlite3_bind_int64(count.stmt, 1, id);
        if (sqlite3_step(count.stmt) == SQLITE_ROW) pictures = sqlite3_column_int(count.stmt, 0);
    }
    Statement erase(db_, "DELETE FROM looks WHERE id = ?1");
    if (!erase) {
        outcome.problem = "the album could not be opened";
        return outcome;
    }
    sqlite3_bind_int64(erase.stmt, 1, id);
    if (sqlite3_step(erase.stmt) != SQLITE_DONE) {
        outcome.problem = std::string("cannot delete the look's row: ") + sqlite3_errmsg(db_);
        return outcome;
    }
    // Errors are ignored from here on: the look is already gone from the album, and sweep removes
    // any file left behind.
    std::error_code ignored;
    fs::remove(thumbnailPath(id), ignored);
    for (int n = 0; n < pictures; ++n) fs::remove(picturePath(id, n), ignored);
    outcome.kind = Outcome::Kind::Removed;
    return outcome;
}

// Runs on the caller's thread, outside the queue. The texels come back as cropArea stored them,
// and a file whose size differs from the one asked for is refused with a message, so the caller
// can count on areaWidth x areaHeight texels.
std::optional<std::vector<uint8_t>> AlbumStore::readTexels(int64_t id, int n, int areaWidth, int areaHeight,
                                                           std::string& error) const {
    const std::string path = picturePath(id, n);
    std::optional<engine::Image> image = engine::readPng(path, error);
    if (!image) {
        error = path + ": " + error;
        return std::nullopt;
    }
    if (image->width != areaWidth || image->height != areaHeight) {
        error = path + ": " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                " where the look says " + std::to_string(areaWidth) + "x" + std::to_string(areaHeight);
        return std::nullopt;
    }
    return std::move(image->pixels);
}
