#include "engine/audio/SoundEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "audio/Mp3Frames.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

constexpr const char* kTag = "sound";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;  // stereo, so that panning works
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixChannels = 32;
constexpr int kMaxMixChannels = 256;

SoundEngine* gInstance = nullptr;
bool gUseDummyDevice = false;

// NaN lands on 0 as well.
float clampUnit(float v) {
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}

int toMixerVolume(float v) {
    return static_cast<int>(std::lround(clampUnit(v) * MIX_MAX_VOLUME));
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Opens the mixer on the driver SDL picks (SDL_AUDIODRIVER included) or, when asked, on the dummy one.
bool openDevice(bool dummy, std::string& error) {
    // Overriding the hint beats the environment variable; reset it so later opens choose afresh.
    if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (dummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!initialised) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudioDevice(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames, nullptr, 0) !=
        0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

Mix_MusicType musicTypeOf(const std::string& name) {
    const auto dot = name.rfind('.');
    std::string ending = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "mp3") return MUS_MP3;
    if (ending == "ogg") return MUS_OGG;
    if (ending == "wav") return MUS_WAV;
    return MUS_NONE;  // the mixer looks at the bytes
}

}  // namespace

struct SoundEngine::Mixer {
    bool open = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    std::vector<uint8_t> musicBytes;  // music streams from these while it plays
    // Per mixing channel: the effect id that last started there, its gain, and whether it is paused.
    // The mixer's own paused mark is the start-up clock in milliseconds, which reads "not paused"
    // during the first millisecond, so the pause is kept here.
    std::vector<int> owner;
    std::vector<float> gain;
    std::vector<bool> paused;
    // MP3 names already looked at for a cut, so that one is reported once however often it plays.
    std::unordered_set<std::string> checked;

    // The decoder plays a cut file up to the cut without a word, so its frames are walked here.
    void reportCut(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (musicTypeOf(name) != MUS_MP3 || !checked.insert(name).second) return;
        const auto cut = audio::describeMp3Cut(audio::walkMp3Frames(bytes.data(), bytes.size()));
        if (cut)
            ENGINE_LOGE(kTag, "%s is cut short: %s; it plays only up to there", name.c_str(), cut->c_str());
    }

    Mix_Chunk* chunk(const std::string& name) {
        if (auto it = chunks.find(name); it != chunks.end()) return it->second;
        const auto bytes = Files::getInstance()->readBytes(name);
        if (!bytes) {
            ENGINE_LOGE(kTag, "cannot load %s: no such asset", name.c_str());
            return nullptr;
        }
        // Decoded whole, so the bytes may go once it is loaded.
        Mix_Chunk* loaded =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!loaded) {
            ENGINE_LOGE(kTag, "cannot load %s: %s", name.c_str(), Mix_GetError());
            return nullptr;
        }
        reportCut(name, *bytes);
        chunks.emplace(name, loaded);
        return loaded;
    }

    // A free channel, growing the pool when every channel is busy; at the pool's limit, the channel of
    // the effect that started longest ago, stopped (`stolen` says so): the newest tap is the one heard.
    int freeChannel(bool& stolen) {
        stolen = false;
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0 && owner.size() < kMaxMixChannels) {
            allocate(static_cast<int>(owner.size()) * 2);
            channel = Mix_GroupAvailable(-1);
        }
        if (channel < 0) {
            // Effect ids only grow, so the smallest one playing started first; the mixer's own clock
            // counts milliseconds and cannot tell effects started together apart.
            int oldest = 0;
            for (size_t i = 0; i < owner.size(); ++i) {
                if (owner[i] != 0 && (oldest == 0 || owner[i] < oldest) && Mix_Playing(static_cast<int>(i))) {
                    oldest = owner[i];
                    channel = static_cast<int>(i);
                }
            }
            if (channel >= 0) {
                Mix_HaltChannel(channel);
                owner[static_cast<size_t>(channel)] = 0;
                stolen = true;
            }
        }
        return channel;
    }

    void allocate(int count) {
        count = Mix_AllocateChannels(std::min(count, kMaxMixChannels));
        owner.resize(static_cast<size_t>(count), 0);
        gain.resize(static_cast<size_t>(count), 1.0f);
        paused.resize(static_cast<size_t>(count), false);
    }

    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
        std::vector<uint8_t>().swap(musicBytes);
    }
};

SoundEngine* SoundEngine::getInstance() {
    if (!gInstance) gInstance = new SoundEngine();
    return gInstance;
}

void SoundEngine::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void SoundEngine::setUseDummyDevice(bool useDummy) {
    gUseDummyDevice = useDummy;
}

SoundEngine::SoundEngine() : mixer_(std::make_unique<Mixer>()) {
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        ENGINE_LOGE(kTag, "mp3 decoding is unavailable: %s", Mix_GetError());

    std::string error;
    bool open = openDevice(gUseDummyDevice, error);
    if (!open && !gUseDummyDevice) {
        ENGINE_LOGW(kTag, "cannot open the sound device (%s); using the dummy driver", error.c_str());
        open = openDevice(true, error);
    }
    if (!open) {
        ENGINE_LOGE(kTag, "no sound device (%s): nothing will play", error.c_str());
        return;
    }
    mixer_->open = true;
    mixer_->allocate(kInitialMixChannels);
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    ENGINE_LOGI(kTag, "device open on the %s driver", SDL_GetCurrentAudioDriver());
}

SoundEngine::~SoundEngine() {
    if (mixer_->open) {
        Mix_HaltChannel(-1);
        mixer_->freeMusic();
        for (auto& [name, chunk] : mixer_->chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

void SoundEngine::record(SoundRequest entry) {
    // A long session must not grow the journal without end: past twice the limit, the older half goes.
    if (journalLimit_ > 0 && journal_.size() >= journalLimit_ * 2)
        journal_.erase(journal_.begin(),
                       journal_.begin() + static_cast<std::ptrdiff_t>(journal_.size() - journalLimit_));
    journal_.push_back(std::move(entry));
}

SoundRequest SoundEngine::logRequest(const char* request, float volume, const std::string& arguments) {
    if (arguments.empty())
        ENGINE_LOGD(kTag, "%s", request);
    else
        ENGINE_LOGD(kTag, "%s %s", request, arguments.c_str());
    SoundRequest entry;
    entry.request = request;
    entry.volume = volume;
    return entry;
}

void SoundEngine::playBackgroundMusic(const std::string& name, bool loop) {
    SoundRequest entry = logRequest("music", musicVolume_, name + (loop ? " loop" : " once"));
    entry.name = name;
    entry.loop = loop;
    entry.failed = !startMusic(name, loop);
    record(std::move(entry));
}

bool SoundEngine::startMusic(const std::string& name, bool loop) {
    if (!mixer_->open) return false;
    mixer_->freeMusic();
    auto bytes = Files::getInstance()->readBytes(name);
    if (!bytes) {
        ENGINE_LOGE(kTag, "cannot load %s: no such asset", name.c_str());
        return false;
    }
    mixer_->musicBytes = std::move(*bytes);
    SDL_RWops* stream =
        SDL_RWFromConstMem(mixer_->musicBytes.data(), static_cast<int>(mixer_->musicBytes.size()));
    // By the name's ending, as loading a file does: an MP3 need not start with a tag the mixer knows.
    mixer_->music = Mix_LoadMUSType_RW(stream, musicTypeOf(name), 1);
    if (!mixer_->music) {
        ENGINE_LOGE(kTag, "cannot load %s: %s", name.c_str(), Mix_GetError());
        return false;
    }
    mixer_->reportCut(name, mixer_->musicBytes);
    if (Mix_PlayMusic(mixer_->music, loop ? -1 : 0) != 0) {
        ENGINE_LOGE(kTag, "cannot play %s: %s", name.c_str(), Mix_GetError());
        mixer_->freeMusic();
        return false;
    }
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    return true;
}

void SoundEngine::stopBackgroundMusic() {
    record(logRequest("stop-music", musicVolume_, ""));
    if (mixer_->open) mixer_->freeMusic();
}

void SoundEngine::pauseBackgroundMusic() {
    record(logRequest("pause-music", musicVolume_, ""));
    if (mixer_->open) Mix_PauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    record(logRequest("resume-music", musicVolume_, ""));
    if (mixer_->open) Mix_ResumeMusic();
}

bool SoundEngine::isBackgroundMusicPlaying() const {
    // The paused flag outlives the music, so ask whether it plays first.
    return mixer_->open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    record(logRequest("music-volume", musicVolume_, number(musicVolume_)));
    if (mixer_->open) Mix_VolumeMusic(toMixerVolume(musicVolume_));
}

float SoundEngine::appliedBackgroundMusicVolume() const {
    if (!mixer_->open) return 0.0f;
    return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

int SoundEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    gain = clampUnit(gain);
    // Only what differs from a plain effect is written, so the game's lines read "effect <name>".
    std::string arguments = name;
    if (loop) arguments += " loop";
    if (pitch != 1.0f) arguments += " pitch " + number(pitch);
    if (pan != 0.0f) arguments += " pan " + number(pan);
    if (gain != 1.0f) arguments += " gain " + number(gain);
    SoundRequest entry = logRequest("effect", effectsVolume_, arguments);
    entry.name = name;
    entry.loop = loop;
    entry.pitch = pitch;
    entry.pan = pan;
    entry.gain = gain;
    if (pitch != 1.0f)
        ENGINE_LOGW(kTag, "pitch %g is not applied; %s plays at its own pitch", static_cast<double>(pitch),
                    name.c_str());

    Mix_Chunk* chunk = mixer_->open ? mixer_->chunk(name) : nullptr;
    bool stolen = false;
    const int channel = chunk ? mixer_->freeChannel(stolen) : -1;
    if (stolen)
        ENGINE_LOGW(kTag, "all %d channels are busy; %s stops the oldest effect", kMaxMixChannels,
                    name.c_str());
    if (chunk && channel < 0) ENGINE_LOGE(kTag, "cannot play %s: no channel", name.c_str());
    if (channel >= 0) {
        const auto index = static_cast<size_t>(channel);
        mixer_->owner[index] = nextEffectId_;
        mixer_->gain[index] = gain;
        // Starting a channel clears the mixer's pause there, even during pause-all.
        mixer_->paused[index] = false;
        applyChannelVolume(channel);
        // Set before playing so that the first buffer is already panned; (255, 255) removes panning.
        const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
        const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
        if (Mix_SetPanning(channel, left, right) == 0)
            ENGINE_LOGE(kTag, "cannot pan %s: %s", name.c_str(), Mix_GetError());
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            ENGINE_LOGE(kTag, "cannot play %s: %s", name.c_str(), Mix_GetError());
            mixer_->owner[index] = 0;
        } else {
            entry.effectId = nextEffectId_++;
        }
    }
    entry.failed = entry.effectId == 0;
    const int id = entry.effectId;
    record(std::move(entry));
    return id;
}

void SoundEngine::pauseAllEffects() {
    record(logRequest("pause-effects", effectsVolume_, ""));
    if (!mixer_->open) return;
    for (size_t channel = 0; channel < mixer_->owner.size(); ++channel)
        mixer_->paused[channel] = Mix_Playing(static_cast<int>(channel)) != 0;
    Mix_Pause(-1);
}

void SoundEngine::resumeAllEffects() {
    record(logRequest("resume-effects", effectsVolume_, ""));
    if (!mixer_->open) return;
    std::fill(mixer_->paused.begin(), mixer_->paused.end(), false);
    Mix_Resume(-1);
}

void SoundEngine::stopAllEffects() {
    record(logRequest("stop-effects", effectsVolume_, ""));
    if (!mixer_->open) return;
    std::fill(mixer_->paused.begin(), mixer_->paused.end(), false);
    Mix_HaltChannel(-1);
}

void SoundEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    record(logRequest("effects-volume", effectsVolume_, number(effectsVolume_)));
    if (!mixer_->open) return;
    for (size_t channel = 0; channel < mixer_->owner.size(); ++channel) {
        if (mixer_->owner[channel] != 0) applyChannelVolume(static_cast<int>(channel));
    }
}

void SoundEngine::applyChannelVolume(int channel) {
    Mix_Volume(channel, toMixerVolume(mixer_->gain[static_cast<size_t>(channel)] * effectsVolume_));
}

int SoundEngine::channelOf(int id) const {
    if (id <= 0 || !mixer_->open) return -1;
    const auto it = std::find(mixer_->owner.begin(), mixer_->owner.end(), id);
    if (it == mixer_->owner.end()) return -1;
    const int channel = static_cast<int>(it - mixer_->owner.begin());
    return Mix_Playing(channel) ? channel : -1;
}

bool SoundEngine::isEffectPlaying(int id) const {
    const int channel = channelOf(id);
    return channel >= 0 && !mixer_->paused[static_cast<size_t>(channel)];
}

bool SoundEngine::isEffectPaused(int id) const {
    const int channel = channelOf(id);
    return channel >= 0 && mixer_->paused[static_cast<size_t>(channel)];
}

std::optional<float> SoundEngine::appliedEffectVolume(int id) const {
    const int channel = channelOf(id);
    if (channel < 0) return std::nullopt;
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

std::string SoundEngine::getAudioDriverName() const {
    const char* driver = mixer_->open ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver ? driver : "";
}

}  // namespace engine
