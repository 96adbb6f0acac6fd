// Sound effects and the music loop, synthesised and encoded as MP3.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"
#include "Random.h"

namespace glimmora::assetgen {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<float>;

double noteHz(int midi) {
    // Note 69 is 440 Hz and every 12 notes double the pitch: 81 gives 880 Hz and 72 about 523 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Attack-decay envelope with a smooth release to silence at the end.
double envelope(double t, double length, double attack, double decay) {
    if (t < 0 || t >= length) return 0;
    const double a = t < attack ? t / attack : 1.0;
    const double tail = std::min(1.0, (length - t) / 0.01);
    // The decay starts only once the attack is over, because t less its minimum with attack is 0
    // until then. With attack 0.004 and decay 0.22 the level is down to about 0.37 at t = 0.224.
    // The tail brings the last 10 milliseconds down in a straight line so that the cut does not
    // click.
    return a * std::exp(-(t - std::min(t, attack)) / decay) * tail;
}

// Adds a bell-like FM tone.
void bell(Wave& w, double start, double length, double hz, double gain, double decay = 0.25,
          double index = 2.0) {
    const int from = static_cast<int>(start * kRate);
    const int n = static_cast<int>(length * kRate);
    // Samples are added to what is already there, so notes can overlap; those that would fall past
    // the end of the wave are dropped, and the wave never grows.
    for (int i = 0; i < n && from + i < static_cast<int>(w.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = envelope(t, length, 0.004, decay);
        // The modulator runs at 3.5 times the pitch, and this uneven ratio gives overtones that
        // sound like struck metal. Its depth follows the envelope, so the tone is bright at the
        // strike and grows purer as it fades.
        const double mod = index * env * std::sin(2 * kPi * hz * 3.5 * t);
        w[static_cast<std::size_t>(from + i)] +=
            static_cast<float>(gain * env * std::sin(2 * kPi * hz * t + mod));
    }
}

// Adds a tone whose pitch glides from hz0 to hz1.
void glide(Wave& w, double start, double length, double hz0, double hz1, double gain, double decay,
           bool square = false) {
    const int from = static_cast<int>(start * kRate);
    const int n = static_cast<int>(length * kRate);
    double phase = 0;
    for (int i = 0; i < n && from + i < static_cast<int>(w.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The glide is even in musical steps, not in hertz: halfway from 1400 to 700 it stands at
        // about 990. Both pitches must be above zero.
        const double hz = hz0 * std::pow(hz1 / hz0, t / length);
        // The phase is summed sample by sample because the pitch keeps changing; computing it from
        // t and the current pitch would bend the glide.
        phase += 2 * kPi * hz / kRate;
        double s = std::sin(phase);
        // Squashes the sine towards a square wave but keeps its corners rounded, which sounds less
        // harsh.
        if (square) s = std::tanh(4 * s);
        w[static_cast<std::size_t>(from + i)] +=
            static_cast<float>(gain * envelope(t, length, 0.003, decay) * s);
    }
}

// Adds filtered noise with a sweeping one-pole low pass (whooshes).
void whoosh(Wave& w, double start, double length, double cut0, double cut1, double gain, std::uint64_t seed) {
    Random rng(seed);
    const int from = static_cast<int>(start * kRate);
    const int n = static_cast<int>(length * kRate);
    double y = 0;
    for (int i = 0; i < n && from + i < static_cast<int>(w.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cut = cut0 + (cut1 - cut0) * t / length;
        // Share of the way the output moves towards each new noise sample. A cutoff of 600 Hz
        // gives about 0.08, which is dull, and 5000 Hz about 0.51, which is bright.
        const double k = 1 - std::exp(-2 * kPi * cut / kRate);
        y += k * (rng.range(-1, 1) - y);
        // Half a sine, squared below, starts and ends at zero, so a whoosh needs no separate
        // attack or release.
        const double env = std::sin(kPi * t / length);
        w[static_cast<std::size_t>(from + i)] += static_cast<float>(gain * env * env * y * 3);
    }
}

Wave silence(double seconds) {
    return Wave(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

Bytes encode(Wave w) {
    float peak = 0;
    for (float s : w) peak = std::max(peak, std::abs(s));
    // Every sound is scaled to the same peak, 0.8 of full range, so the gains used above only
    // balance the parts within one sound. A silent wave keeps a scale of 1 to avoid dividing by
    // zero.
    const float scale = peak > 0 ? 0.8f / peak : 1.0f;
    std::vector<short> pcm(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        pcm[i] = static_cast<short>(std::lrint(w[i] * scale * 32767.0f));

    lame_global_flags* gfp = lame_init();
    lame_set_num_channels(gfp, 1);
    lame_set_in_samplerate(gfp, kRate);
    lame_set_out_samplerate(gfp, kRate);
    lame_set_mode(gfp, MONO);
    lame_set_brate(gfp, 96);
    lame_set_VBR(gfp, vbr_off);
    // Without this LAME reserves a first frame for a tag that has to be filled in after encoding.
    lame_set_bWriteVbrTag(gfp, 0);
    lame_set_quality(gfp, 5);
    lame_init_params(gfp);
    // Room for the worst case, in bytes, including what the flush adds.
    Bytes out(static_cast<std::size_t>(1.25 * pcm.size() + 7200));
    int n = lame_encode_buffer(gfp, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    // The encoder holds back its last samples until it is flushed, so the rest is appended behind
    // the bytes already written.
    n += lame_encode_flush(gfp, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(gfp);
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
}

Wave music() {
    // Eight seconds at 120 beats a minute: a music-box tune over soft bass and chords, looping cleanly.
    constexpr double kBeat = 0.5;
    Wave w = silence(8.0);
    const int melody[] = {76, 79, 84, 83, 81, 79, 76, 79, 77, 81, 84, 81, 79, 77, 76, 74,
                          76, 79, 84, 86, 88, 86, 84, 81, 79, 77, 76, 74, 72, 74, 76, 72};
    // Thirty-two notes a quarter of a second apart fill the eight seconds. Each lasts 0.45, so it
    // rings on into the next.
    for (int i = 0; i < 32; ++i) bell(w, i * kBeat / 2, 0.45, noteHz(melody[i]), 0.22, 0.22, 1.6);
    const int roots[] = {48, 53, 55, 48};
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const double t = (bar * 4 + beat) * kBeat;
            // Equal start and end pitches make the glide a steady tone. The bass alternates
            // between the root and the fifth above it: 36 and 43 in the first bar.
            glide(w, t, 0.45, noteHz(roots[bar] - 12 + (beat % 2 ? 7 : 0)),
                  noteHz(roots[bar] - 12 + (beat % 2 ? 7 : 0)), 0.25, 0.25);
            // A soft major chord answers each bass note half a beat later, 60, 64 and 67 in the
            // first bar.
            for (int k : {0, 4, 7}) bell(w, t + 0.25, 0.24, noteHz(roots[bar] + 12 + k), 0.05, 0.12, 0.6);
        }
    }
    return w;
}

Wave effect(std::string_view name) {
    if (name == "title.mp3") {
        Wave w = silence(1.6);
        const int notes[] = {72, 76, 79, 84, 88, 91, 96};
        for (int i = 0; i < 7; ++i) bell(w, i * 0.09, 1.0, noteHz(notes[i]), 0.3, 0.35);
        whoosh(w, 0.0, 0.8, 2000, 9000, 0.05, 11);
        return w;
    }
    if (name == "happy2.mp3") {
        Wave w = silence(1.0);
        const int notes[] = {79, 83, 86, 91, 88, 91};
        for (int i = 0; i < 6; ++i)
            glide(w, i * 0.11, 0.16, noteHz(notes[i]), noteHz(notes[i] + 1), 0.3, 0.08, true);
        bell(w, 0.66, 0.34, noteHz(96), 0.3, 0.15);
        return w;
    }
    if (name == "tap.mp3") {
        Wave w = silence(0.09);
        glide(w, 0, 0.09, 1400, 700, 0.6, 0.02);
        return w;
    }
    if (name == "1_menu_item_click.mp3") {
        Wave w = silence(0.16);
        glide(w, 0, 0.14, 500, 1300, 0.55, 0.05);
        return w;
    }
    if (name == "2_1_menu_toggle_click_close.mp3") {
        Wave w = silence(0.22);
        bell(w, 0, 0.1, noteHz(88), 0.4, 0.04);
        bell(w, 0.08, 0.14, noteHz(95), 0.4, 0.05);
        return w;
    }
    if (name == "3_swipe_right.mp3" || name == "4_swipe_left.mp3") {
        // The two swipes mirror each other: right sweeps upwards and left downwards, each with its
        // own noise seed.
        const bool right = name[0] == '3';
        Wave w = silence(0.36);
        whoosh(w, 0, 0.36, right ? 600 : 5000, right ? 5000 : 600, 0.6, right ? 3 : 4);
        glide(w, 0.05, 0.28, right ? 600 : 1200, right ? 1200 : 600, 0.08, 0.12);
        return w;
    }
    if (name == "5_arrow.mp3") {
        Wave w = silence(0.26);
        glide(w, 0, 0.22, 300, 1600, 0.45, 0.1, true);
        return w;
    }
    if (name == "6_bottom_icon_click.mp3") {
        Wave w = silence(0.22);
        glide(w, 0, 0.08, 300, 900, 0.5, 0.03);
        bell(w, 0.05, 0.17, noteHz(84), 0.35, 0.06);
        return w;
    }
    if (name == "9_close.mp3") {
        Wave w = silence(0.28);
        bell(w, 0, 0.12, noteHz(84), 0.4, 0.05);
        bell(w, 0.1, 0.18, noteHz(77), 0.4, 0.06);
        return w;
    }
    if (name == "10_tool_select.mp3") {
        Wave w = silence(0.16);
        bell(w, 0, 0.16, noteHz(93), 0.45, 0.05, 1.0);
        return w;
    }
    // 13_popup_close.mp3
    Wave w = silence(0.26);
    glide(w, 0, 0.22, 1200, 350, 0.5, 0.08);
    return w;
}

}  // namespace

void registerSounds(Registry& r) {
    r.add("Background_Music.mp3", [](int) { return Artifact{std::nullopt, encode(music())}; });
    for (const char* name :
         {"title.mp3", "happy2.mp3", "tap.mp3", "1_menu_item_click.mp3", "2_1_menu_toggle_click_close.mp3",
          "3_swipe_right.mp3", "4_swipe_left.mp3", "5_arrow.mp3", "6_bottom_icon_click.mp3", "9_close.mp3",
          "10_tool_select.mp3", "13_popup_close.mp3"}) {
        // The drawer keeps its own copy of the name, and the sound is made only when the drawer is
        // called.
        const std::string n = name;
        r.add(name, [n](int) { return Artifact{std::nullopt, encode(effect(n))}; });
    }
}

}  // namespace glimmora::assetgen
