#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace engine::fx {

// What plays on the tracks of one skeleton: per track, the entry now playing and those queued after it.
// Knows animations only by index and duration; posing is the caller's business.
class SkeletonTracks {
  public:
    struct Entry {
        int animation = -1;
        float duration = 0.0f;
        bool loop = false;
        // Seconds after the previous entry's first full play before this one starts.
        float delay = 0.0f;
        float time = 0.0f;
    };

    // Called for every entry as it starts, in order, also when several start within one advance.
    std::function<void(int track, int animation)> onStart;

    // Drops whatever the track held and starts this entry at once.
    void set(int track, int animation, float duration, bool loop);
    // Plays after what is on the track already; on an empty track it starts after its delay.
    void add(int track, int animation, float duration, bool loop, float delay);
    void clearAll();

    void advance(float dt);

    // True while some track plays (a looping entry, one not yet at its end, or one still queued).
    bool isFrameLoopRunning() const;
    // The entry that poses the track: playing, or finished and holding its last pose. Null when none.
    const Entry* current(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }
    // Time at which to sample the entry's animation.
    static float sampleTime(const Entry& entry);

  private:
    struct Track {
        bool hasCurrent = false;
        Entry current;
        std::deque<Entry> queue;
        // Time an empty track has waited for its first queued entry.
        float idle = 0.0f;
    };

    Track& at(int track);
    void start(int index, Track& track, const Entry& entry);
    void advanceTrack(int index, Track& track, float dt);
    void flushStarts();

    std::vector<Track> tracks_;
    std::vector<std::pair<int, int>> pendingStarts_;
};

}  // namespace engine::fx
