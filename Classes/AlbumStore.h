#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

struct sqlite3;

// The album: saved looks as rows of "album.sqlite" in the writable directory, their pictures as PNG
// files in its "album" folder ("look-<id>-thumb.png", "look-<id>-<n>.png"). A look's files are written
// whole and synced before its row is committed, and its row is deleted before its files, so after a
// kill at any moment a row names only whole files; files no row names are removed when the album opens.
// Saves and deletions run in order on a worker thread of the album's own; their outcomes come back to
// the main thread through takeOutcomes().
class AlbumStore {
  public:
    static constexpr int kMostLooks = 100;
    // Sides of a thumbnail: the design area shrunk four times.
    static constexpr int kThumbnailShrink = 4;

    static AlbumStore* getInstance();
    // Finishes the saves and deletions under way, then closes.
    static void destroyInstance();

    struct Entry {
        int64_t id = 0;
        std::string look;  // the look's text (Look.h)
    };
    // Newest first.
    std::vector<Entry> entries();
    std::optional<Entry> entry(int64_t id);
    // Saved looks and those on their way: what counts against kMostLooks.
    int lookCount();
    bool isFull() { return lookCount() >= kMostLooks; }

    // A picture read back from a render target: GL's rows, premultiplied; the file keeps `area` of it
    // (all of it when the area is what was read back).
    struct ReadBack {
        std::vector<uint8_t> texels;
        int width = 0;
        int height = 0;
        int x = 0, y = 0, areaWidth = 0, areaHeight = 0;
    };
    // Queues a save: the pictures, the thumbnail shrunk from `snapshot` (the whole design area), then
    // the row. Returns the new look's id.
    int64_t save(std::string lookText, std::vector<ReadBack> pictures, ReadBack snapshot);
    void remove(int64_t id);

    struct Outcome {
        enum class Kind { Saved, Removed, Failed };
        Kind kind = Kind::Failed;
        int64_t id = 0;
        std::string problem;  // Failed: for the log
        bool diskFull = false;
        bool removal = false;      // Failed: a deletion, not a save
        uint64_t postedFrame = 0;  // the director's frame the work was asked for in
    };
    // Main thread: what finished since the last call, oldest first; with `postedBy`, only the work
    // asked for in that frame or before.
    std::vector<Outcome> takeOutcomes(std::optional<uint64_t> postedBy = std::nullopt);
    // Work queued or under way, and outcomes not taken yet.
    size_t pendingCount();
    size_t outcomeCount();
    // Blocks until the worker has nothing left to do.
    void waitForPending();
    // Blocks until the work asked for in that frame or before is done.
    void waitForPosted(uint64_t frame);

    std::string thumbnailPath(int64_t id) const;
    std::string picturePath(int64_t id, int n) const;
    // A picture file's texels, checked against the size the row gives; nothing, with why, otherwise.
    std::optional<std::vector<uint8_t>> readTexels(int64_t id, int n, int areaWidth, int areaHeight,
                                                   std::string& error) const;

    ~AlbumStore();

  private:
    AlbumStore();
    bool open();
    void setAside(const std::string& why);
    void sweep();
    void run();
    void post(std::function<Outcome()> job);
    Outcome write(int64_t id, const std::string& lookText, std::vector<ReadBack>& pictures,
                  ReadBack& snapshot);
    Outcome erase(int64_t id);

    std::string folder_;
    std::string dbPath_;
    sqlite3* db_ = nullptr;
    int64_t nextId_ = 1;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    struct Job {
        std::function<Outcome()> work;
        uint64_t postedFrame = 0;
    };
    std::deque<Job> jobs_;
    std::vector<Outcome> outcomes_;
    size_t running_ = 0;
    uint64_t runningFrame_ = 0;  // the running job's, while running_
    int pendingSaves_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};
