// The sound effects and the music the asset generator writes: WAV files the
// game's loader accepts, clean edges and levels, and a music file that plays
// for the intended length and loops without a jump.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FileBytes.h"

namespace {

std::string AudioPath(const std::string& name) { return std::string(QUELLOR_DATA_DIR) + "/audio/" + name; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A RIFF WAVE file as the game's loader reads it: the "fmt " chunk right
// after "WAVE", then chunks until "data".
struct Wav {
    bool ok = false;
    std::string why;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // 16-bit files only
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

Wav ParseWav(const std::vector<uint8_t>& b) {
    Wav w;
    auto tag = [&](size_t at, const char* t) { return at + 4 <= b.size() && std::equal(t, t + 4, b.begin() + long(at)); };
    if (!tag(0, "RIFF") || !tag(8, "WAVE") || !tag(12, "fmt ")) { w.why = "no RIFF/WAVE/fmt header"; return w; }
    if (b.size() < 36) { w.why = "short header"; return w; }
    uint32_t fmtSize = U32(b, 16);
    w.format = U16(b, 20);
    w.channels = U16(b, 22);
    w.rate = int(U32(b, 24));
    w.bits = U16(b, 34);
    size_t at = 20 + fmtSize;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b, at + 4);
        if (tag(at, "data")) {
            if (at + 8 + size > b.size()) { w.why = "data chunk runs past the end"; return w; }
            if (w.bits == 16)
                for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(int16_t(U16(b, at + 8 + i)));
            w.ok = true;
            return w;
        }
        at += 8 + size;
    }
    w.why = "no data chunk";
    return w;
}

struct Effect {
    int number;
    double minSeconds, maxSeconds;
};

// Every effect the game loads, with the length that suits its use.
const Effect kEffects[] = {
    {1, 0.05, 0.5},  {10, 0.2, 1.0},  {11, 0.4, 1.5}, {12, 0.8, 2.5}, {13, 0.1, 0.6},
    {14, 0.1, 0.6},  {15, 0.1, 0.6},  {16, 0.1, 0.6}, {17, 0.1, 0.6}, {18, 0.3, 1.2},
    {95, 0.7, 1.5},  {98, 0.05, 0.3}, {99, 0.02, 0.15},
};

std::string EffectName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.wav", n);
    return name;
}

TEST(AssetAudio, EffectsAreCleanSixteenBitPcmAtAboutMinusThreeDb) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(EffectName(e.number));
        Wav w = ParseWav(ReadAll(AudioPath(EffectName(e.number))));
        ASSERT_TRUE(w.ok) << w.why;
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        EXPECT_GE(w.rate, 22050);
        ASSERT_FALSE(w.samples.empty());
        double seconds = double(w.samples.size()) / w.channels / w.rate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        int peak = 0;
        double sum = 0;
        for (int16_t s : w.samples) { peak = std::max(peak, std::abs(int(s))); sum += s; }
        double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_NEAR(peakDb, -3.0, 0.5);
        EXPECT_LT(std::fabs(sum / double(w.samples.size())), 32768 * 0.01) << "DC offset";
        // Starting or stopping away from zero is heard as a click.
        EXPECT_LE(std::abs(int(w.samples.front())), 200);
        EXPECT_LE(std::abs(int(w.samples.back())), 200);
        size_t edge = size_t(w.rate / 1000) * size_t(w.channels);  // the first and last millisecond
        int edgePeak = 0;
        for (size_t i = 0; i < edge; i++)
            edgePeak = std::max({edgePeak, std::abs(int(w.samples[i])), std::abs(int(w.samples[w.samples.size() - 1 - i]))});
        EXPECT_LT(edgePeak, peak / 2) << "no fade at an edge";
    }
}

TEST(AssetAudio, TheFiveHurtSoundsDiffer) {
    std::vector<std::vector<uint8_t>> hurt;
    for (int n = 13; n <= 17; n++) hurt.push_back(ReadAll(AudioPath(EffectName(n))));
    for (size_t a = 0; a < hurt.size(); a++)
        for (size_t b = a + 1; b < hurt.size(); b++) {
            ASSERT_FALSE(hurt[a].empty());
            // Compare the sound, not the header: same length is allowed.
            EXPECT_FALSE(std::equal(hurt[a].begin() + 44, hurt[a].end(), hurt[b].begin() + 44, hurt[b].end()))
                << EffectName(int(13 + a)) << " and " << EffectName(int(13 + b));
        }
}

// The whole music decoded the way the game streams it: blocks of 16384
// interleaved samples until none are left.
struct Music {
    int channels = 0, rate = 0;
    std::vector<int16_t> pcm;
};

Music DecodeMusic() {
    Music m;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(AudioPath("decision.ogg").c_str(), &error, nullptr);
    if (!v) return m;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    m.channels = info.channels;
    m.rate = int(info.sample_rate);
    std::vector<short> block(16384);
    for (;;) {
        int frames = stb_vorbis_get_samples_short_interleaved(v, m.channels, block.data(), int(block.size()));
        if (frames <= 0) break;
        m.pcm.insert(m.pcm.end(), block.begin(), block.begin() + frames * m.channels);
    }
    stb_vorbis_close(v);
    return m;
}

TEST(AssetAudio, MusicDecodesAndRunsThirtyToNinetySeconds) {
    Music m = DecodeMusic();
    ASSERT_TRUE(m.channels == 1 || m.channels == 2) << "the game plays mono or stereo only";
    ASSERT_GT(m.rate, 0);
    double seconds = double(m.pcm.size()) / m.channels / m.rate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);
    int peak = 0;
    size_t clipped = 0;
    for (int16_t s : m.pcm) {
        peak = std::max(peak, std::abs(int(s)));
        clipped += s >= 32767 || s <= -32768;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(20 * std::log10(peak / 32768.0), -6.0) << "too quiet";
}

TEST(AssetAudio, MusicEndJoinsItsStart) {
    Music m = DecodeMusic();
    ASSERT_GT(m.channels, 0);
    const size_t ch = size_t(m.channels), frames = m.pcm.size() / ch;
    ASSERT_GT(frames, size_t(m.rate));
    // The jump from the last frame to the first must look like an ordinary
    // step inside the piece: no larger than nine in ten of the steps it
    // contains (a note cut off at the end jumps by far more).
    for (size_t c = 0; c < ch; c++) {
        std::vector<int> steps;
        steps.reserve(frames);
        for (size_t i = 1; i < frames; i++) steps.push_back(std::abs(m.pcm[i * ch + c] - m.pcm[(i - 1) * ch + c]));
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 9 / 10), steps.end());
        int usual = steps[steps.size() * 9 / 10];
        int seam = std::abs(m.pcm[c] - m.pcm[(frames - 1) * ch + c]);
        EXPECT_LE(seam, usual) << "channel " << c;
    }
    // No fade-out or fade-in at the seam: the half seconds either side are
    // equally loud.
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from * ch; i < (from + count) * ch; i++) sum += double(m.pcm[i]) * m.pcm[i];
        return std::sqrt(sum / double(count * ch));
    };
    size_t half = size_t(m.rate / 2);
    double end = rms(frames - half, half), start = rms(0, half);
    ASSERT_GT(start, 0);
    EXPECT_LT(std::fabs(20 * std::log10(end / start)), 6.0);
    // No gap of silence (encoder padding, a rest before the repeat) right at
    // the seam: the last and first 10 ms still carry sound.
    double overall = rms(0, frames);
    size_t tenMs = size_t(m.rate / 100);
    EXPECT_GT(rms(frames - tenMs, tenMs), overall * 0.1);
    EXPECT_GT(rms(0, tenMs), overall * 0.1);
}

}  // namespace
