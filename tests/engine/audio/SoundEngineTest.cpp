/*
 * Drives the sound engine through its public calls on the dummy audio driver and compares three
 * views of the result: the lines logged under the tag "sound", the journal of requests, and the
 * state and volume the mixer reports for music and effects. The fixture writes small WAV files
 * into a temporary asset directory, selects the dummy device and only then fetches the engine,
 * which is a shared instance. Later tests assemble MP3 data frame by frame, or read the generated
 * assets, to check how whole and cut files are reported.
 */
#include "engine/audio/SoundEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace {

using engine::Files;
using engine::LogLevel;
using engine::SoundEngine;

// The mixer stores volumes in steps of 1/128.
constexpr float kVolumeStep = 1.0f / 128.0f;

// Shifting takes the lowest byte first whatever the byte order of the host, as WAV fields require:
// 22050 (0x5622) in four bytes becomes 22 56 00 00.
void writeLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 440 Hz tone, 16-bit mono PCM; half a second at 22050 Hz unless asked otherwise.
void writeToneWav(const std::filesystem::path& path, uint32_t rate = 22050, uint32_t frames = 11025) {
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows this field: 36 more header bytes plus two bytes a frame,
    // so 11025 frames give 36 + 22050 = 22086.
    writeLittleEndian(out, 36 + frames * 2, 4);
    out << "WAVEfmt ";
    // Length of the format fields that follow, 2 + 2 + 4 + 4 + 2 + 2 bytes.
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);  // PCM
    writeLittleEndian(out, 1, 2);  // mono
    writeLittleEndian(out, rate, 4);
    // Bytes per second: one mono frame takes two bytes, so 22050 Hz gives 44100.
    writeLittleEndian(out, rate * 2, 4);
    // Bytes per frame, then bits per sample; both must agree with the 16-bit samples written
    // below.
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, 16, 2);
    out << "data";
    writeLittleEndian(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // A peak of 8000 stays well inside the 16-bit range of 32767, so the conversion below
        // cannot overflow.
        const double sample = 8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate);
        // Going through int16_t keeps negative samples in two's complement: -2 is written as FE
        // FF.
        writeLittleEndian(out, static_cast<uint32_t>(static_cast<int16_t>(sample)), 2);
    }
}

// Gives each test an engine on the dummy device, its own asset directory and an empty log. A test
// that wants other assets points Files at them itself.
class SoundEngineTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/glimmora-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        assetDir_ = pattern;
        writeToneWav(assetDir_ / "tone.wav");
        // 441 frames at 44100 Hz last 10 ms, so tests that need this sound to go on playing must
        // loop it.
        writeToneWav(assetDir_ / "blip.wav", 44100, 441);
        // Begins like a WAV but has no usable chunks: the file is found, and loading it fails on
        // its content.
        std::ofstream(assetDir_ / "broken.wav") << "RIFF but not really a sound";
        Files::getInstance()->setAssetDirectory(assetDir_.string());
        // Chosen before the instance is fetched, because the fetched engine already has its
        // driver.
        SoundEngine::setUseDummyDevice(true);
        sound_ = SoundEngine::getInstance();
        // Drops whatever start-up logged, so tests can compare whole lists of lines.
        log.clear();
    }

    // The base clean-up runs while the dummy switch and the sound files are still in place. Then
    // the switch goes back, so later tests in the process do not inherit it.
    void TearDown() override {
        EngineTest::TearDown();
        SoundEngine::setUseDummyDevice(false);
        std::filesystem::remove_all(assetDir_);
    }

    // Picks the engine's own lines out of everything logged at one level, in order, so a test can
    // compare the whole list and notice an extra line too.
    std::vector<std::string> linesAt(LogLevel level) const {
        std::vector<std::string> found;
        for (const auto& line : log.at(level))
            if (line.tag == "sound") found.push_back(line.text());
        return found;
    }

    // Reduces the journal to its request names, oldest first, for tests where only the order of
    // calls matters.
    std::vector<std::string> journalRequests() const {
        std::vector<std::string> requests;
        for (const auto& entry : sound_->getJournal()) requests.push_back(entry.request);
        return requests;
    }

    std::filesystem::path assetDir_;
    // Not owned. After destroyInstance() it must be fetched again before use, as the fallback test
    // does.
    SoundEngine* sound_ = nullptr;
};

// The first effect starts at full effects volume and the second after it went to 0, so the journal
// must hold the volume in force at each request, not the latest one.
TEST_F(SoundEngineTest, JournalAndLogShowMusicAndEffectsWithTheirVolumes) {
    ASSERT_EQ(sound_->getAudioDriverName(), "dummy");
    sound_->playBackgroundMusic("tone.wav", true);
    sound_->setBackgroundMusicVolume(0.1f);
    const int loud = sound_->playEffect("tone.wav");
    sound_->setEffectsVolume(0.0f);
    // The arguments after the name are loop, pitch, pan and gain; the log line leaves out those
    // that keep their defaults.
    const int silent = sound_->playEffect("tone.wav", true, 0.5f, -0.5f, 0.5f);

    EXPECT_EQ(linesAt(LogLevel::Debug),
              (std::vector<std::string>{"sound: music tone.wav loop", "sound: music-volume 0.1",
                                        "sound: effect tone.wav", "sound: effects-volume 0",
                                        "sound: effect tone.wav loop pitch 0.5 pan -0.5 gain 0.5"}));
    EXPECT_TRUE(linesAt(LogLevel::Error).empty());
    // The mixer cannot change pitch; say so rather than pretend.
    EXPECT_EQ(linesAt(LogLevel::Warn).size(), 1u);

    const auto& journal = sound_->getJournal();
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journalRequests(),
              (std::vector<std::string>{"music", "music-volume", "effect", "effects-volume", "effect"}));
    EXPECT_EQ(journal[0].name, "tone.wav");
    EXPECT_TRUE(journal[0].loop);
    EXPECT_FLOAT_EQ(journal[1].volume, 0.1f);
    EXPECT_FLOAT_EQ(journal[2].volume, 1.0f);
    EXPECT_EQ(journal[2].effectId, loud);
    // Volume and gain are recorded apart: the volume is 0 here while the gain below is still 0.5.
    EXPECT_FLOAT_EQ(journal[4].volume, 0.0f);
    EXPECT_FLOAT_EQ(journal[4].pitch, 0.5f);
    EXPECT_FLOAT_EQ(journal[4].pan, -0.5f);
    EXPECT_FLOAT_EQ(journal[4].gain, 0.5f);
    EXPECT_EQ(journal[4].effectId, silent);
    for (const auto& entry : journal) EXPECT_FALSE(entry.failed) << entry.request;
    // 0 is the id for an effect that could not be played, so a real effect must never get it.
    EXPECT_NE(loud, 0);
    EXPECT_NE(silent, loud);

    // A silenced effect keeps playing, as the sound switch expects.
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
    // 0.1 is 12.8 steps of 1/128, which the mixer cannot hold exactly, so the check allows one
    // step of difference.
    EXPECT_NEAR(sound_->appliedBackgroundMusicVolume(), 0.1f, kVolumeStep);
    EXPECT_TRUE(sound_->isEffectPlaying(silent));
    EXPECT_EQ(sound_->appliedEffectVolume(silent), 0.0f);
}

TEST_F(SoundEngineTest, VolumesClampToTheUnitRange) {
    struct Case {
        float requested;
        float kept;
        const char* logged;
    };
    // NaN has its own case because each ordered comparison with it is false, so a plain clamp can
    // let it through; here it must become 0. The value 0.25 is exactly 32/128, which lets the
    // applied volume be compared without a tolerance.
    const Case cases[] = {{-0.5f, 0.0f, "0"},
                          {0.25f, 0.25f, "0.25"},
                          {1.0f, 1.0f, "1"},
                          {1.5f, 1.0f, "1"},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Each case expects exactly two debug lines, so those of the case before must go.
        log.clear();
        sound_->setBackgroundMusicVolume(c.requested);
        sound_->setEffectsVolume(c.requested);
        EXPECT_EQ(sound_->getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(sound_->getEffectsVolume(), c.kept);
        EXPECT_EQ(sound_->appliedBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(linesAt(LogLevel::Debug),
                  (std::vector<std::string>{std::string("sound: music-volume ") + c.logged,
                                            std::string("sound: effects-volume ") + c.logged}));
    }
}

// The journal may grow to twice its limit before old entries are dropped, so with a limit of 10
// the test accepts 10 to 20 entries and works out the expected values from the size it finds.
TEST_F(SoundEngineTest, TheJournalKeepsTheLatestRequestsWithinItsLimit) {
    EXPECT_GT(sound_->getJournalLimit(), 0u);
    sound_->clearJournal();
    sound_->setJournalLimit(10);
    // Each request carries its own number as a volume, 0.01 to 0.95, so any entry kept can be
    // identified.
    for (int i = 1; i <= 95; ++i) sound_->setEffectsVolume(static_cast<float>(i) / 100.0f);
    const auto& kept = sound_->getJournal();
    EXPECT_GE(kept.size(), 10u);
    EXPECT_LE(kept.size(), 20u);
    // Oldest first, none missing at the end.
    for (size_t i = 0; i < kept.size(); ++i) {
        // With 15 entries kept, index 0 must be request 96 - 15 = 81 and index 14 request 95, the
        // last one made.
        EXPECT_FLOAT_EQ(kept[i].volume, static_cast<float>(96 - kept.size() + i) / 100.0f);
    }

    sound_->clearJournal();
    // A limit of 0 means no limit: all 95 requests stay.
    sound_->setJournalLimit(0);
    for (int i = 0; i < 95; ++i) sound_->setEffectsVolume(0.5f);
    EXPECT_EQ(sound_->getJournal().size(), 95u);
}

// The applied volume is the effects volume times the effect's own gain. With gain 0.5 it goes from
// 0.5 to 0, back to 0.5, and to 0.25 at half volume. These are whole steps of 1/128, so exact
// comparison works.
TEST_F(SoundEngineTest, EffectsVolumeReachesEffectsAlreadyPlaying) {
    const int id = sound_->playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    ASSERT_NE(id, 0);
    EXPECT_EQ(sound_->appliedEffectVolume(id), 0.5f);

    sound_->setEffectsVolume(0.0f);
    EXPECT_EQ(sound_->appliedEffectVolume(id), 0.0f);
    EXPECT_TRUE(sound_->isEffectPlaying(id));
    // Started at volume 0, this effect still gets a channel and an id, and is heard once the
    // volume rises.
    const int startedSilent = sound_->playEffect("tone.wav", true);
    EXPECT_EQ(sound_->appliedEffectVolume(startedSilent), 0.0f);

    sound_->setEffectsVolume(1.0f);
    // The gain must survive the time at 0; it could not be recovered from the applied volume.
    EXPECT_EQ(sound_->appliedEffectVolume(id), 0.5f);
    EXPECT_EQ(sound_->appliedEffectVolume(startedSilent), 1.0f);

    sound_->setEffectsVolume(0.5f);
    EXPECT_EQ(sound_->appliedEffectVolume(id), 0.25f);
}

TEST_F(SoundEngineTest, PausingAndResumingMusicAndEffects) {
    sound_->playBackgroundMusic("tone.wav", true);
    const int first = sound_->playEffect("tone.wav", true);
    const int second = sound_->playEffect("tone.wav", true);
    ASSERT_TRUE(sound_->isBackgroundMusicPlaying());

    // As the app does going to the background and back.
    sound_->pauseBackgroundMusic();
    sound_->pauseAllEffects();
    EXPECT_FALSE(sound_->isBackgroundMusicPlaying());
    for (int id : {first, second}) {
        EXPECT_TRUE(sound_->isEffectPaused(id));
        // A paused effect does not count as playing, so the two queries are never both true here.
        EXPECT_FALSE(sound_->isEffectPlaying(id));
    }
    sound_->resumeBackgroundMusic();
    sound_->resumeAllEffects();
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
    for (int id : {first, second}) {
        EXPECT_TRUE(sound_->isEffectPlaying(id));
        EXPECT_FALSE(sound_->isEffectPaused(id));
    }

    sound_->stopAllEffects();
    for (int id : {first, second}) {
        EXPECT_FALSE(sound_->isEffectPlaying(id));
        // No value means the id has no channel any more, which differs from 0.0, the volume of a
        // silenced effect that still plays.
        EXPECT_EQ(sound_->appliedEffectVolume(id), std::nullopt);
    }
    // Resuming brings back paused music, not stopped music.
    sound_->stopBackgroundMusic();
    sound_->resumeBackgroundMusic();
    EXPECT_FALSE(sound_->isBackgroundMusicPlaying());

    // The last resume-music is journalled although it started nothing: the journal records
    // requests, not their effect.
    EXPECT_EQ(journalRequests(), (std::vector<std::string>{"music", "effect", "effect", "pause-music",
                                                           "pause-effects", "resume-music", "resume-effects",
                                                           "stop-effects", "stop-music", "resume-music"}));
    const auto debug = linesAt(LogLevel::Debug);
    // The first three debug lines are the music and the two effects, so entries 3 to 6 are the
    // pauses and resumes.
    EXPECT_EQ(std::vector<std::string>(debug.begin() + 3, debug.begin() + 7),
              (std::vector<std::string>{"sound: pause-music", "sound: pause-effects", "sound: resume-music",
                                        "sound: resume-effects"}));
}

// The mixer stamps a paused channel with the milliseconds since start-up, which are still 0 right after
// the device opens; a pause made then must count all the same.
TEST_F(SoundEngineTest, EffectsPausedAtOnceAfterStartUpCountAsPaused) {
    // A short sound at the mixer's own rate loads at once, so the pause falls in that first millisecond
    // when this test runs first in its process.
    const int id = sound_->playEffect("blip.wav", true);
    ASSERT_NE(id, 0);
    sound_->pauseAllEffects();
    EXPECT_TRUE(sound_->isEffectPaused(id));
    EXPECT_FALSE(sound_->isEffectPlaying(id));

    // An effect started after the pause plays; resuming leaves it playing.
    const int later = sound_->playEffect("tone.wav", true);
    // The pause covers the effects present when it was made and leaves no lasting state for later
    // ones.
    EXPECT_TRUE(sound_->isEffectPlaying(later));
    EXPECT_FALSE(sound_->isEffectPaused(later));
    sound_->resumeAllEffects();
    for (int each : {id, later}) {
        EXPECT_TRUE(sound_->isEffectPlaying(each));
        EXPECT_FALSE(sound_->isEffectPaused(each));
    }

    // A stopped effect is neither, and its channel starts the next effect unpaused.
    sound_->pauseAllEffects();
    sound_->stopAllEffects();
    EXPECT_FALSE(sound_->isEffectPaused(id));
    const int fresh = sound_->playEffect("tone.wav", true);
    EXPECT_TRUE(sound_->isEffectPlaying(fresh));
}

TEST_F(SoundEngineTest, EffectIdsStayDistinctAsChannelsFillAndAreReused) {
    // More at once than the mixer starts with.
    std::set<int> ids;
    for (int i = 0; i < 40; ++i) {
        const int id = sound_->playEffect("tone.wav", true);
        ASSERT_NE(id, 0) << "effect " << i;
        ids.insert(id);
    }
    // A set drops duplicates, so 40 entries show that no id was given twice.
    EXPECT_EQ(ids.size(), 40u);
    for (int id : ids) EXPECT_TRUE(sound_->isEffectPlaying(id)) << id;

    sound_->stopAllEffects();
    // A gain of 0.5 sets this effect apart from the old ones, which all played at 1.0.
    const int next = sound_->playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(ids.count(next), 0u);
    EXPECT_EQ(sound_->appliedEffectVolume(next), 0.5f);
    // The new effect sits on a channel an old one used; the old id must not see it.
    for (int id : ids) EXPECT_EQ(sound_->appliedEffectVolume(id), std::nullopt) << id;
}

// Past the mixer's last channel a new effect takes the channel of the one started longest ago, as a
// phone's sound pool does, rather than going unheard.
TEST_F(SoundEngineTest, WithEveryChannelBusyANewEffectStopsTheOldest) {
    // Kept in starting order, so the front is the effect that has to give way.
    std::vector<int> ids;
    for (int i = 0; i < 256; ++i) {
        ids.push_back(sound_->playEffect("tone.wav", true));
        ASSERT_NE(ids.back(), 0) << "effect " << i;
    }
    // 256 effects fit without a warning, so the single warning below belongs to the 257th.
    EXPECT_TRUE(linesAt(LogLevel::Warn).empty());
    const int newest = sound_->playEffect("blip.wav", true);
    ASSERT_NE(newest, 0);
    EXPECT_TRUE(sound_->isEffectPlaying(newest));
    EXPECT_FALSE(sound_->isEffectPlaying(ids.front()));
    // Only the oldest loses its channel; the other 255 must go on playing.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(sound_->isEffectPlaying(ids[i])) << i;
    const auto warnings = linesAt(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("blip.wav stops the oldest effect"), std::string::npos) << warnings[0];
    EXPECT_TRUE(log.errors().empty());
}

// Covers a file that does not exist, one that cannot be decoded, and a name that climbs out of the
// asset directory. All three must fail in the same way, with id 0, no music and an error line.
TEST_F(SoundEngineTest, MissingOrBrokenFileLogsAnErrorAndPlaysNothing) {
    for (const std::string name : {"missing.mp3", "broken.wav", "../tone.wav"}) {
        SCOPED_TRACE(name);
        log.clear();
        sound_->clearJournal();

        EXPECT_EQ(sound_->playEffect(name), 0);
        sound_->playBackgroundMusic(name, true);
        EXPECT_FALSE(sound_->isBackgroundMusicPlaying());

        const auto& journal = sound_->getJournal();
        // One entry for the effect and one for the music: failed requests are journalled too, and
        // marked as failed.
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_TRUE(journal[0].failed);
        EXPECT_TRUE(journal[1].failed);
        const auto errors = linesAt(LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        // rfind with position 0 can only match at the very start, so this checks the beginning of
        // the line and leaves the reason after the colon open.
        EXPECT_EQ(errors.back().rfind("sound: cannot load " + name + ": ", 0), 0u) << errors.back();
    }
    // Failures are not cached as sounds: a good file still plays afterwards.
    EXPECT_NE(sound_->playEffect("tone.wav"), 0);
}

TEST_F(SoundEngineTest, GeneratedMp3AssetDecodes) {
    // Leaves the temporary directory for the generated assets; the fixture sets its own again for
    // the next test.
    Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    const int id = sound_->playEffect("title.mp3", true);
    EXPECT_NE(id, 0);
    EXPECT_TRUE(sound_->isEffectPlaying(id));
    sound_->playBackgroundMusic("title.mp3", true);
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
    EXPECT_TRUE(linesAt(LogLevel::Error).empty());
}

// MPEG-1 layer III frames of 313 bytes (96 kbit/s, 44100 Hz, mono, no padding) whose side information
// is all zeros: silence, but frames a decoder reads.
std::string silentFrames(size_t count) {
    // The frame length is 144 * 96000 / 44100 = 313.47, rounded down because there is no padding.
    std::string frame(313, '\0');
    // Overwrites four of the zeros, so the length stays 313. None of the four bytes is zero, which
    // would end the literal early.
    frame.replace(0, 4, "\xff\xfb\x70\xc4");
    std::string out;
    for (size_t i = 0; i < count; ++i) out += frame;
    return out;
}

// A first frame with an Info tag (as an encoder writes for a constant bitrate) declaring `count` frames.
std::string infoFrame(uint32_t count) {
    std::string frame = silentFrames(1);
    // Spelled out as an array because it contains zero bytes. The count goes in highest byte
    // first, so 20 becomes 0, 0, 0, 20.
    const char tag[] = {'I',
                        'n',
                        'f',
                        'o',
                        0,
                        0,
                        0,
                        1,
                        static_cast<char>(count >> 24),
                        static_cast<char>(count >> 16),
                        static_cast<char>(count >> 8),
                        static_cast<char>(count)};
    // The tag sits behind the 4-byte header and the 17 bytes of side information of a mono frame.
    frame.replace(4 + 17, sizeof tag, tag, sizeof tag);
    return frame;
}

// The decoder stops where a cut file ends without a word; the engine says so, once per file.
TEST_F(SoundEngineTest, CutMp3IsReportedOnceAndStillPlaysUpToTheCut) {
    std::ifstream in(std::filesystem::path(GLIMMORA_ASSET_DIR) / "Background_Music.mp3", std::ios::binary);
    const std::string music{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops here if the asset is missing or tiny, since cutting it in half would then prove
    // nothing.
    ASSERT_GT(music.size(), 10000u);
    // The length is passed because the header contains zero bytes. Its last byte, 0x14, announces
    // the 20 bytes of filler that follow.
    const std::string id3v2 = std::string("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + std::string(20, 'x');
    // 3 + 125 bytes make the fixed 128 of this tag, which must not be taken for a broken last
    // frame.
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    struct Case {
        const char* what;
        std::string bytes;
        const char* cut;  // what the error line says after "is cut short: "; null: no error line
    };
    // 313 * 12 + 100 leaves twelve whole frames and 100 bytes of the thirteenth, while + 2 stops
    // within its 4-byte header. The Info frame does not count itself: 20 declared with 12
    // following is a cut, even though the file ends on a frame boundary. For the real music only
    // the start of the message is fixed, as the place of the cut depends on the asset.
    const Case cases[] = {
        {"whole frames", silentFrames(20), nullptr},
        {"cut inside a frame", silentFrames(20).substr(0, 313 * 12 + 100),
         "it ends 100 bytes into frame 13, which is 313 bytes long"},
        {"cut inside a header", silentFrames(20).substr(0, 313 * 12 + 2),
         "it ends inside the header of frame 13"},
        {"tags before and after", id3v2 + silentFrames(20) + id3v1, nullptr},
        {"an Info frame and every frame it declares", infoFrame(20) + silentFrames(20), nullptr},
        {"an Info frame and frames missing after a whole one", infoFrame(20) + silentFrames(12),
         "it holds 12 of the 20 frames its header declares"},
        {"the generated music cut near its middle", music.substr(0, music.size() / 2 + 100), "it ends "},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, because the report comes once per file and a reused name could
        // stay silent.
        const std::string name = "case" + std::to_string(n++) + ".mp3";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the engine reads it.
        std::ofstream(assetDir_ / name, std::ios::binary) << c.bytes;
        log.clear();
        // Four plays in all, two as effect and two as music, must share one report.
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(sound_->playEffect(name), 0);
            sound_->playBackgroundMusic(name, true);
            EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
        }
        const std::vector<std::string> errors = linesAt(LogLevel::Error);
        if (!c.cut) {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << "once, however often it plays";
        const std::string start = "sound: " + name + " is cut short: " + c.cut;
        EXPECT_EQ(errors[0].substr(0, start.size()), start) << errors[0];
        EXPECT_TRUE(errors[0].ends_with("; it plays only up to there")) << errors[0];
    }
}

TEST_F(SoundEngineTest, EveryGeneratedMp3IsWhole) {
    Files::getInstance()->setAssetDirectory(GLIMMORA_ASSET_DIR);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GLIMMORA_ASSET_DIR)) {
        if (entry.path().extension() != ".mp3") continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NE(sound_->playEffect(entry.path().filename().string()), 0);
        ++checked;
    }
    // Without this, an empty asset directory would pass with nothing checked.
    EXPECT_GT(checked, 10);
    EXPECT_TRUE(linesAt(LogLevel::Error).empty()) << linesAt(LogLevel::Error).front();
}

TEST_F(SoundEngineTest, FallsBackToTheDummyDriverWhenTheDeviceWillNotOpen) {
    // The running engine already has its driver; only a new instance opens a device again and
    // reads the variable.
    SoundEngine::destroyInstance();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the string getenv returned.
    const std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // With the dummy device requested, the engine would not try the bad driver at all.
    SoundEngine::setUseDummyDevice(false);
    sound_ = SoundEngine::getInstance();
    // Put back as soon as the engine has opened, before any check can fail, and removed again if
    // it was not set at first.
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(sound_->getAudioDriverName(), "dummy");
    const auto warnings = linesAt(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("using the dummy driver"), std::string::npos) << warnings[0];
    EXPECT_NE(sound_->playEffect("tone.wav"), 0);
}

}  // namespace
