#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One entry of the sound journal: a request as the game made it, with what came of it.
struct SoundRequest {
    // As written to the log: "effect", "music", "music-volume", "effects-volume", "pause-music",
    // "resume-music", "stop-music", "pause-effects", "resume-effects", "stop-effects".
    std::string request;
    std::string name;  // the sound file of "effect" and "music"
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    // The volume of the request's kind (music or effects) once the request is done, so an effect
    // entry shows whether it sounded or played silently.
    float volume = 1.0f;
    bool failed = false;  // the file could not be loaded or there is no device: nothing played
    int effectId = 0;     // the id "effect" returned
};

// Background music and sound effects over SDL2_mixer. Every request is journaled and logged as
// "sound: <request> <arguments>"; bad input is logged and plays nothing.
class SoundEngine {
  public:
    static SoundEngine* getInstance();
    static void destroyInstance();
    // Takes effect when the instance is next created. Without it the real device is tried first and
    // SDL's dummy driver is the fallback.
    static void setUseDummyDevice(bool useDummy);

    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Started and not paused.
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Returns the effect's id, 0 when nothing plays. Pan runs from -1 (left) to 1 (right); the
    // channel volume is gain times the effects volume. The pitch is journaled but not applied: the
    // mixer has no pitch control and the game plays everything at 1.
    int playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Clamped to 0..1; applies at once to the effects already playing.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // What the mixer is doing now. An effect counts as gone once it has finished or was stopped.
    bool isEffectPlaying(int id) const;
    bool isEffectPaused(int id) const;
    // The volume the mixer applies to the effect's channel, 0..1; nullopt once the effect is gone.
    std::optional<float> appliedEffectVolume(int id) const;
    float appliedBackgroundMusicVolume() const;
    // "dummy" on SDL's dummy driver, "" without a device.
    std::string getAudioDriverName() const;

    // The requests so far, oldest first: at least the last getJournalLimit() of them (all, with no limit).
    const std::vector<SoundRequest>& getJournal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    // 0: keep every request. The default keeps a few thousand, which no test reaches.
    void setJournalLimit(size_t requests) { journalLimit_ = requests; }
    size_t getJournalLimit() const { return journalLimit_; }

    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

  private:
    struct Mixer;

    SoundEngine();
    ~SoundEngine();

    // Logs the request; the caller fills in its details and outcome, then journals it.
    SoundRequest logRequest(const char* request, float volume, const std::string& arguments);
    void record(SoundRequest entry);
    bool startMusic(const std::string& name, bool loop);
    int channelOf(int id) const;
    void applyChannelVolume(int channel);

    std::unique_ptr<Mixer> mixer_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
    std::vector<SoundRequest> journal_;
    size_t journalLimit_ = 4096;
};

}  // namespace engine
