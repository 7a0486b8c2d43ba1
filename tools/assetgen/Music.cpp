// "decision.ogg", the play music: 32 bars of chip music in A minor at 122.5
// beats a minute (one sixteenth = 5400 samples), about 63 seconds, rendered
// as a loop: every note and echo that runs past the end sounds again at the
// start, so the file's end joins its start without a seam. Encoded in-process
// with libvorbisenc using a fixed stream serial, so the bytes never change.
#include "Assets.h"
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int kStep = 5400;       // samples per sixteenth
const int kBars = 32;
const long kLength = long(kStep) * 16 * kBars;
const float kStepSec = float(kStep) / MusicRate;

struct Chord {
    int root;   // bass note (MIDI)
    bool minor;
};

// Chords per bar, in four sections of eight: A, A', B, A''.
const Chord Am{45, true}, F{41, false}, C{48, false}, G{43, false}, E{40, false}, Em{40, true};
const Chord kChords[kBars] = {
    Am, F, C, G, Am, F, G, E,
    Am, F, C, G, Am, F, G, E,
    F, G, Em, Am, F, G, Am, E,
    Am, F, C, G, Am, F, G, E,
};

// Melody in eighths, one string of 8 per bar: scale letters of A minor
// ('0' = A4 ... '9' = C6, '#' = G#4, 'G' = G#5, 'e' = E4), '-' holds, '.' rests.
const char* kMelody[kBars] = {
    "0-2-4--3", "2-0-5---", "4-2-4-7-", "6---3-1-", "0-2-4--7", "7-5-9---", "8-6-3-1-", "#---1-#-",
    "0-2-4--3", "2-0-5---", "4-2-4-7-", "6---3-1-", "4-7-9-7-", "5-7-5-2-", "3-6-8-6-", "#-1-4-1-",
    "5-4-5-7-", "6-3-6-8-", "7-6-4---", "2-4-0---", "9-7-5-7-", "8-6-3-6-", "7---4-2-", "1-#-1-4-",
    "0-2-4--3", "2-0-5---", "4-2-4-7-", "6---3-1-", "0-2-4--7", "7-5-9---", "8-6-8-9-", "G---4-1-",
};

int MelodyNote(char c) {
    static const int scale[10] = {69, 71, 72, 74, 76, 77, 79, 81, 83, 84};
    if (c >= '0' && c <= '9') return scale[c - '0'];
    if (c == '#') return 68;
    if (c == 'G') return 80;
    if (c == 'e') return 64;
    return -1;
}

long StepAt(int bar, int sixteenth) { return (long(bar) * 16 + sixteenth) * kStep; }

void Lead(std::vector<float>& bus) {
    for (int bar = 0; bar < kBars; bar++) {
        const char* m = kMelody[bar];
        for (int i = 0; i < 8; i++) {
            int note = MelodyNote(m[i]);
            if (note < 0) continue;
            int len = 1;
            // A note holds through following '-' marks, across the bar line too.
            int b = bar, j = i + 1;
            for (;;) {
                if (j == 8) { b = (b + 1) % kBars; j = 0; if (b == 0) break; }
                if (kMelody[b][j] != '-') break;
                len++; j++;
            }
            Voice v;
            v.wave = Wave::Pulse; v.duty = 0.25f; v.f0 = MidiHz(float(note)); v.volume = 0.22f;
            v.attack = 0.005f; v.decay = 0.25f; v.sustain = 0.65f; v.release = 0.05f;
            v.vibratoHz = 5.5f; v.vibratoDepth = 0.18f; v.vibratoDelay = 0.22f;
            AddNote(bus, MusicRate, StepAt(bar, i * 2), len * 2 * kStepSec - 0.01f, v, true);
        }
    }
}

void Bass(std::vector<float>& bus) {
    static const int pattern[8] = {0, 12, 0, 12, 7, 12, 0, 12};
    for (int bar = 0; bar < kBars; bar++) {
        const Chord& c = kChords[bar];
        for (int i = 0; i < 8; i++) {
            Voice v;
            v.wave = Wave::Triangle; v.f0 = MidiHz(float(c.root + pattern[i])); v.volume = 0.42f;
            v.attack = 0.003f; v.decay = 0.18f; v.sustain = 0.55f; v.release = 0.03f;
            AddNote(bus, MusicRate, StepAt(bar, i * 2), 2 * kStepSec - 0.02f, v, true);
        }
    }
}

void Arpeggio(std::vector<float>& bus) {
    for (int bar = 0; bar < kBars; bar++) {
        // The first section leaves the arpeggio out for its opening half.
        if (bar < 4) continue;
        const Chord& c = kChords[bar];
        int third = c.minor ? 3 : 4;
        const int tones[4] = {0, third, 7, 12};
        for (int i = 0; i < 16; i++) {
            Voice v;
            v.wave = Wave::Pulse; v.duty = 0.125f;
            v.f0 = MidiHz(float(c.root + 24 + tones[(i + (i / 4)) % 4]));
            v.volume = bar >= 16 && bar < 24 ? 0.085f : 0.065f;
            v.attack = 0.002f; v.decay = 0.05f; v.sustain = 0.2f; v.release = 0.02f;
            AddNote(bus, MusicRate, StepAt(bar, i), kStepSec - 0.005f, v, true);
        }
    }
}

void Drums(std::vector<float>& bus) {
    for (int bar = 0; bar < kBars; bar++) {
        bool bridge = bar >= 16 && bar < 24;
        bool fill = bar % 8 == 7;
        for (int i = 0; i < 16; i++) {
            long at = StepAt(bar, i);
            bool kick = i == 0 || i == 8 || (bridge && (i == 10 || i == 3));
            bool snare = i == 4 || i == 12 || (fill && i >= 13);
            if (kick) {
                Voice k; k.wave = Wave::Sine; k.f0 = 150; k.f1 = 42; k.volume = 0.6f;
                k.attack = 0.002f; k.decay = 0.08f; k.sustain = 0; k.release = 0.03f;
                AddNote(bus, MusicRate, at, 0.16f, k, true);
            }
            if (snare) {
                Voice n; n.wave = Wave::Noise; n.f0 = 9000; n.volume = fill && i >= 13 ? 0.16f : 0.22f;
                n.attack = 0.002f; n.decay = 0.05f; n.sustain = 0; n.release = 0.03f; n.seed = uint32_t(0x4a5 + i);
                AddNote(bus, MusicRate, at, 0.13f, n, true);
                Voice t; t.wave = Wave::Triangle; t.f0 = 190; t.f1 = 140; t.volume = 0.2f;
                t.attack = 0.002f; t.decay = 0.04f; t.sustain = 0; t.release = 0.02f;
                AddNote(bus, MusicRate, at, 0.08f, t, true);
            }
            bool hat = bridge ? true : (i % 2 == 0);
            if (hat && !snare) {
                Voice h; h.wave = Wave::Noise; h.f0 = 20000; h.volume = (i % 4 == 2) ? 0.09f : 0.055f;
                h.attack = 0.002f; h.decay = 0.012f; h.sustain = 0; h.release = 0.01f; h.seed = uint32_t(0x1f1 + i * 7);
                AddNote(bus, MusicRate, at, 0.04f, h, true);
            }
        }
    }
}

// Feedback echo of the lead, run twice round the loop so that the echoes of
// the last bars come back in the first ones.
std::vector<float> Echo(const std::vector<float>& in, long delay, float feedback) {
    std::vector<float> out(in.size(), 0.0f);
    const long n = long(in.size());
    for (int pass = 0; pass < 2; pass++)
        for (long i = 0; i < n; i++) {
            size_t from = size_t((i - delay + n) % n);
            out[size_t(i)] = (in[from] + out[from]) * feedback;
        }
    return out;
}

// One-pole high-pass removing the low end (for the hats and the echo).
void HighPass(std::vector<float>& s, float hz) {
    float a = std::exp(-2.0f * 3.14159265f * hz / MusicRate);
    float prevIn = 0, prevOut = 0;
    // Two passes round the loop so that the filter's state is continuous at the seam.
    for (int pass = 0; pass < 2; pass++)
        for (float& x : s) {
            float y = a * (prevOut + x - prevIn);
            prevIn = x;
            prevOut = y;
            if (pass == 1) x = y;
        }
}

}  // namespace

std::vector<int16_t> MakeMusicLoop() {
    std::vector<float> lead(size_t(kLength), 0.0f), bass(lead.size(), 0.0f), arp(lead.size(), 0.0f), drums(lead.size(), 0.0f);
    Lead(lead);
    Bass(bass);
    Arpeggio(arp);
    Drums(drums);
    std::vector<float> echo = Echo(lead, kStep * 3, 0.35f);

    std::vector<float> left(lead.size()), right(lead.size());
    for (size_t i = 0; i < lead.size(); i++) {
        float common = bass[i] + drums[i];
        left[i] = common + lead[i] * 0.62f + echo[i] * 0.25f + arp[i] * 0.4f;
        right[i] = common + lead[i] * 0.42f + echo[i] * 0.6f + arp[i] * 0.7f;
    }
    HighPass(left, 25);
    HighPass(right, 25);
    float peak = 0;
    for (size_t i = 0; i < left.size(); i++) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    // Peak at -3 dBFS leaves the encoder room for its overshoot.
    const float k = peak > 0 ? 32767.0f * std::pow(10.0f, -3.0f / 20.0f) / peak : 0;
    std::vector<int16_t> pcm(left.size() * 2);
    for (size_t i = 0; i < left.size(); i++) {
        pcm[2 * i] = int16_t(std::lround(left[i] * k));
        pcm[2 * i + 1] = int16_t(std::lround(right[i] * k));
    }
    return pcm;
}

bool WriteOggVorbis(const std::string& path, const std::vector<int16_t>& stereo, int rate) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Decision");
    vorbis_comment_add_tag(&vc, "ALBUM", "Tiny Quellor");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 558);  // fixed serial: identical files on every build

    bool ok = true;
    auto write = [&](const ogg_page& pg) {
        ok &= std::fwrite(pg.header, 1, size_t(pg.header_len), f) == size_t(pg.header_len);
        ok &= std::fwrite(pg.body, 1, size_t(pg.body_len), f) == size_t(pg.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page pg;
    while (ogg_stream_flush(&os, &pg)) write(pg);

    const long frames = long(stereo.size() / 2);
    const long chunk = 4096;
    bool eos = false;
    for (long pos = 0; !eos;) {
        long n = std::min(chunk, frames - pos);
        if (n <= 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; i++) {
                buf[0][i] = stereo[size_t(2 * (pos + i))] / 32768.0f;
                buf[1][i] = stereo[size_t(2 * (pos + i) + 1)] / 32768.0f;
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &pg)) {
                    write(pg);
                    if (ogg_page_eos(&pg)) eos = true;
                }
            }
        }
        if (n <= 0 && !eos) {
            // Everything is in; flush whatever the stream still holds.
            while (ogg_stream_flush(&os, &pg)) write(pg);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}
