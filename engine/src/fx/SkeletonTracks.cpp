/*
 * Keeps the playing entry and the queue of each track and moves them through time. Starting an
 * entry only records the event; set and advance report the recorded starts once the tracks are
 * consistent again. Entries added to a track wait for a later advance, even with no delay.
 */
#include "fx/SkeletonTracks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::fx {

// Growing may move the tracks, so a reference from here is good only until the next growth or
// clear.
SkeletonTracks::Track& SkeletonTracks::at(int track) {
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

// Copies the entry, so callers may pass the queue's front and pop it afterwards.
void SkeletonTracks::start(int index, Track& track, const Entry& entry) {
    track.current = entry;
    track.current.time = 0.0f;
    track.hasCurrent = true;
    track.idle = 0.0f;
    if (onStart) pendingStarts_.emplace_back(index, entry.animation);
}

void SkeletonTracks::set(int track, int animation, float duration, bool loop) {
    Track& t = at(track);
    t.queue.clear();
    start(track, t, Entry{animation, std::max(duration, 0.0f), loop, 0.0f, 0.0f});
    flushStarts();
}

void SkeletonTracks::add(int track, int animation, float duration, bool loop, float delay) {
    at(track).queue.push_back(Entry{animation, std::max(duration, 0.0f), loop, std::max(delay, 0.0f), 0.0f});
}

void SkeletonTracks::clearAll() {
    tracks_.clear();
}

// Ends because each repeat takes one entry off the queue. With 0.8 of 1 second played, a next
// delay of 0.5 and dt = 1, the switch lies at 1.5: 0.7 is used up and the next entry begins with
// 0.3.
void SkeletonTracks::advanceTrack(int index, Track& track, float dt) {
    float remaining = dt;
    // Several short entries may end within one step; each hands its leftover time to the next.
    while (true) {
        if (!track.hasCurrent) {
            if (track.queue.empty()) return;
            const float wait = track.queue.front().delay - track.idle;
            if (remaining < wait) {
                track.idle += remaining;
                return;
            }
            remaining -= std::max(wait, 0.0f);
            start(index, track, track.queue.front());
            track.queue.pop_front();
            continue;
        }
        Entry& current = track.current;
        if (!track.queue.empty()) {
            const float switchAt = current.duration + track.queue.front().delay;
            if (current.time + remaining >= switchAt) {
                // A looping entry may be far past the switch point when something is queued; the
                // clamp keeps that from adding time.
                remaining -= std::max(switchAt - current.time, 0.0f);
                start(index, track, track.queue.front());
                track.queue.pop_front();
                continue;
            }
        }
        current.time += remaining;
        // Finished, it stays at its end so that a later entry's delay counts from when it is queued.
        if (!current.loop && track.queue.empty()) current.time = std::min(current.time, current.duration);
        return;
    }
}

void SkeletonTracks::advance(float dt) {
    if (dt > 0.0f) {
        for (size_t i = 0; i < tracks_.size(); ++i) advanceTrack(static_cast<int>(i), tracks_[i], dt);
    }
    flushStarts();
}

void SkeletonTracks::flushStarts() {
    // Fired after the tracks are settled, so a listener may queue or clear freely.
    std::vector<std::pair<int, int>> starts;
    // Taken out first, because a listener calling set re-enters this function and changes the
    // pending list.
    starts.swap(pendingStarts_);
    for (const auto& [track, animation] : starts) {
        if (onStart) onStart(track, animation);
    }
}

bool SkeletonTracks::isFrameLoopRunning() const {
    for (const Track& t : tracks_) {
        if (!t.queue.empty()) return true;
        if (t.hasCurrent && (t.current.loop || t.current.time < t.current.duration)) return true;
    }
    return false;
}

const SkeletonTracks::Entry* SkeletonTracks::current(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    const Track& t = tracks_[static_cast<size_t>(track)];
    return t.hasCurrent ? &t.current : nullptr;
}

// The zero check comes first because fmod by 0 gives NaN. Looping, 2.5 in a duration of 1 samples
// 0.5; otherwise time past the end, as while waiting out a delay, holds the last pose.
float SkeletonTracks::sampleTime(const Entry& entry) {
    if (entry.duration <= 0.0f) return 0.0f;
    if (entry.loop) return std::fmod(entry.time, entry.duration);
    return std::min(entry.time, entry.duration);
}

}  // namespace engine::fx
