// The numbered sound effects (Data/558/audio/NN.wav): short chip sounds built
// from the synthesiser, each normalised to a peak of -3 dBFS with soft edges.
#include "Assets.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Every effect is built and written at this one sample rate: At, Silence, LowPass and each AddNote
// call take it, and main writes the WAVs with SfxRate too.
const int R = SfxRate;

// Converts a time to a sample index, truncating toward zero, so note starts land on the sample at
// or before the exact time.
long At(float seconds) { return long(seconds * R); }

// The buffer length fixes the effect's length: AddNote, called here without wrap, skips samples
// that fall past the end, so a note running over is cut off.
std::vector<float> Silence(float seconds) { return std::vector<float>(size_t(seconds * R), 0.0f); }

// One-pole low-pass, for taming noise.
void LowPass(std::vector<float>& s, float hz) {
    // The coefficient is 1 - e^(-2π·hz/R), so a higher cutoff moves the filter closer to passing
    // the input unchanged. y starts at 0, and each sample moves it that fraction of the way toward
    // the input.
    float a = 1.0f - std::exp(-2.0f * 3.14159265f * hz / R), y = 0;
    for (float& x : s) { y += a * (x - y); x = y; }
}

// Removes any DC, scales the peak to -3 dBFS and fades both ends, so that
// every effect starts and ends on silence.
std::vector<int16_t> Finish(std::vector<float> s) {
    // The mean is taken and removed before the fades, so the ramps pull the signal to true zero
    // and not to an offset.
    float mean = 0;
    for (float x : s) mean += x;
    mean /= float(s.size());
    for (float& x : s) x -= mean;
    // Fade lengths in samples: 2 ms in, 12 ms out.
    const size_t in = size_t(0.002f * R), out = size_t(0.012f * R);
    // The gain is i/in, so the first sample becomes exactly 0.
    for (size_t i = 0; i < in && i < s.size(); i++) s[i] *= float(i) / in;
    // Counts from the end, so the last sample is multiplied by 0.
    for (size_t i = 0; i < out && i < s.size(); i++) s[s.size() - 1 - i] *= float(i) / out;
    // The peak is measured after the fades, so normalisation sees the signal that will be written.
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    // 32767 × 10^(-3/20) ≈ 32767 × 0.708 ≈ 23197, leaving headroom below full scale.
    const float target = 32767.0f * std::pow(10.0f, -3.0f / 20.0f);
    // An all-silent buffer has peak 0. The gain is then 0 rather than a division by zero, and the
    // output is all zeros.
    float k = peak > 0 ? target / peak : 0;
    std::vector<int16_t> pcm(s.size());
    // Each |s·k| is at most the target, well inside int16, so the cast cannot overflow.
    for (size_t i = 0; i < s.size(); i++) pcm[i] = int16_t(std::lround(s[i] * k));
    return pcm;
}

// Fields not set here keep the Voice defaults: 4 ms attack, no decay, full sustain and 20 ms
// release.
Voice Square(float hz, float vol, float duty = 0.5f) {
    Voice v;
    v.wave = Wave::Pulse; v.f0 = hz; v.volume = vol; v.duty = duty;
    return v;
}

Voice Tri(float hz, float vol) {
    Voice v;
    v.wave = Wave::Triangle; v.f0 = hz; v.volume = vol;
    return v;
}

// A fixed seed makes the noise, and so the effect, identical on every run.
Voice Noise(float hz, float vol, uint32_t seed) {
    Voice v;
    v.wave = Wave::Noise; v.f0 = hz; v.volume = vol; v.seed = seed;
    return v;
}

// A chime: pulse with a triangle an octave up, ringing down.
void Chime(std::vector<float>& s, float t, float note, float dur, float vol, float duty = 0.25f) {
    Voice a = Square(MidiHz(note), vol, duty);
    a.decay = dur * 0.35f; a.sustain = 0.0f; a.release = 0.03f;
    AddNote(s, R, At(t), dur, a);
    Voice b = Tri(MidiHz(note + 12), vol * 0.6f);
    b.decay = dur * 0.25f; b.sustain = 0.0f; b.release = 0.03f;
    AddNote(s, R, At(t), dur, b);
}

std::vector<float> Pickup() {  // 01: bright two-step blip
    auto s = Silence(0.2f);
    Voice a = Square(MidiHz(83), 0.5f, 0.25f); a.release = 0.006f;
    AddNote(s, R, 0, 0.055f, a);
    Voice b = Square(MidiHz(88), 0.5f, 0.25f); b.decay = 0.05f; b.sustain = 0.0f; b.release = 0.03f;
    // The second note starts at 0.05 s, overlapping the first's last 5 ms, and ends at 0.19 s,
    // inside the 0.2 s buffer.
    AddNote(s, R, At(0.05f), 0.14f, b);
    return s;
}

std::vector<float> Gem() {  // 10: sparkling arpeggio up
    auto s = Silence(0.62f);
    const float notes[5] = {76, 80, 83, 88, 92};
    // Notes start 55 ms apart. The fifth, at 0.22 s, rings 0.38 s and ends at 0.60 s of 0.62.
    for (int i = 0; i < 5; i++) Chime(s, i * 0.055f, notes[i], i == 4 ? 0.38f : 0.2f, 0.35f, 0.125f);
    // Vibrato delay 0 makes the high shimmer wobble from its first sample, ramping in over 0.15 s
    // inside AddNote.
    Voice sh = Tri(MidiHz(100), 0.12f); sh.decay = 0.12f; sh.sustain = 0; sh.vibratoHz = 18; sh.vibratoDepth = 0.4f; sh.vibratoDelay = 0;
    AddNote(s, R, At(0.22f), 0.38f, sh);
    return s;
}

std::vector<float> Exit() {  // 11: little fanfare
    auto s = Silence(1.0f);
    const float run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; i++) {
        Voice v = Square(MidiHz(run[i]), 0.3f, 0.5f); v.release = 0.01f;
        AddNote(s, R, At(i * 0.075f), 0.07f, v);
    }
    // The chord starts at 0.3 s, just after the run's last note ends at 0.295 s, and ends at 0.98
    // s of the 1.0 s buffer.
    for (float n : {79.0f, 84.0f, 88.0f}) {
        Voice v = Square(MidiHz(n), 0.2f, 0.25f);
        v.decay = 0.3f; v.sustain = 0.3f; v.release = 0.2f; v.vibratoHz = 6; v.vibratoDepth = 0.15f; v.vibratoDelay = 0.15f;
        AddNote(s, R, At(0.3f), 0.68f, v);
    }
    Voice bass = Tri(MidiHz(48), 0.45f); bass.release = 0.2f; bass.decay = 0.4f; bass.sustain = 0.4f;
    AddNote(s, R, At(0.3f), 0.68f, bass);
    return s;
}

std::vector<float> GameOver() {  // 12: slow fall and a sigh
    auto s = Silence(1.7f);
    const float notes[4] = {67, 66, 65, 64};
    // Only the first three notes are played, 0.24 s apart, each doubled by a triangle two octaves
    // down. The sliding note then starts at 3 × 0.24 = 0.72 s.
    for (int i = 0; i < 3; i++) {
        Voice v = Square(MidiHz(notes[i]), 0.28f, 0.5f); v.release = 0.04f; v.decay = 0.2f; v.sustain = 0.6f;
        AddNote(s, R, At(i * 0.24f), 0.22f, v);
        Voice b = Tri(MidiHz(notes[i] - 24), 0.4f); b.release = 0.04f;
        AddNote(s, R, At(i * 0.24f), 0.22f, b);
    }
    Voice last = Square(MidiHz(64), 0.28f, 0.5f);
    // f1 sweeps exponentially from note 64 to 57 over the 0.95 s, ending at 1.67 s of 1.7.
    last.f1 = MidiHz(57); last.decay = 0.5f; last.sustain = 0.2f; last.release = 0.3f;
    last.vibratoHz = 5; last.vibratoDepth = 0.35f; last.vibratoDelay = 0.2f;
    AddNote(s, R, At(0.72f), 0.95f, last);
    // The bass slides the same seven semitones, 40 to 33, under the melody.
    Voice lb = Tri(MidiHz(40), 0.45f); lb.f1 = MidiHz(33); lb.release = 0.3f;
    AddNote(s, R, At(0.72f), 0.95f, lb);
    return s;
}

std::vector<float> Hurt(int kind) {  // 13-17: five different hits
    auto s = Silence(0.4f);
    // Kinds 0 to 3 are distinct; any other value, including the 4 that MakeSoundEffects passes,
    // gives the thud.
    switch (kind) {
    case 0: {  // thump and falling buzz
        Voice n = Noise(6000, 0.5f, 0x1234); n.decay = 0.04f; n.sustain = 0; n.release = 0.02f;
        AddNote(s, R, 0, 0.12f, n);
        Voice v = Square(600, 0.35f, 0.5f); v.f1 = 140; v.decay = 0.12f; v.sustain = 0; v.release = 0.05f;
        AddNote(s, R, 0, 0.3f, v);
        break;
    }
    case 1: {  // wobbling drop
        Voice v = Square(900, 0.45f, 0.25f); v.f1 = 180; v.vibratoHz = 28; v.vibratoDepth = 1.5f; v.vibratoDelay = 0;
        v.decay = 0.15f; v.sustain = 0.1f; v.release = 0.06f;
        AddNote(s, R, 0, 0.32f, v);
        break;
    }
    case 2: {  // crunch
        Voice n = Noise(3000, 0.6f, 0x2bcd); n.f1 = 400; n.decay = 0.1f; n.sustain = 0; n.release = 0.05f;
        AddNote(s, R, 0, 0.3f, n);
        Voice v = Tri(220, 0.4f); v.f1 = 70; v.release = 0.05f;
        AddNote(s, R, 0, 0.2f, v);
        break;
    }
    case 3: {  // zap zap
        for (int i = 0; i < 3; i++) {
            // Three zaps start at 1400, 1200 and 1000 Hz, each sweeping to 260 Hz in 75 ms, 80 ms
            // apart.
            Voice v = Square(1400 - i * 200, 0.4f, 0.5f); v.f1 = 260; v.release = 0.01f;
            AddNote(s, R, At(i * 0.08f), 0.075f, v);
        }
        break;
    }
    default: {  // dull thud
        Voice v; v.wave = Wave::Sine; v.f0 = 170; v.f1 = 45; v.volume = 0.8f; v.release = 0.08f; v.decay = 0.15f; v.sustain = 0;
        AddNote(s, R, 0, 0.35f, v);
        Voice n = Noise(2500, 0.35f, 0x0777); n.decay = 0.02f; n.sustain = 0; n.release = 0.02f;
        AddNote(s, R, 0, 0.06f, n);
        Voice q = Square(330, 0.2f, 0.125f); q.f1 = 160; q.decay = 0.08f; q.sustain = 0; q.release = 0.04f;
        AddNote(s, R, At(0.02f), 0.2f, q);
        break;
    }
    }
    // Filtering the whole mix once, after every voice is added, softens the noise and pulse edges
    // of all five hits.
    LowPass(s, 9000);
    return s;
}

std::vector<float> ExtraLife() {  // 18: rising jingle
    auto s = Silence(0.85f);
    const float notes[6] = {76, 79, 88, 84, 86, 91};
    for (int i = 0; i < 6; i++) {
        Voice v = Square(MidiHz(notes[i]), 0.35f, 0.5f);
        v.release = 0.012f;
        float dur = i == 5 ? 0.32f : 0.085f;
        // Only the last note, at 0.45 s, is held: 0.32 s with decay and a 0.12 s release, ending
        // at 0.77 s of 0.85.
        if (i == 5) { v.decay = 0.15f; v.sustain = 0.25f; v.release = 0.12f; }
        AddNote(s, R, At(i * 0.09f), dur, v);
    }
    return s;
}

std::vector<float> StartJingle() {  // 95: bell arpeggio resolving on a chord
    auto s = Silence(1.25f);
    const float notes[5] = {60, 67, 72, 76, 79};
    // Durations shrink from 0.75 to 0.55 s as starts advance, so every bell ends between 0.75 and
    // 0.91 s. The chord at 0.45 s ends at 1.23 of 1.25.
    for (int i = 0; i < 5; i++) Chime(s, i * 0.09f, notes[i], 0.75f - i * 0.05f, 0.22f, 0.25f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
        Voice v = Tri(MidiHz(n), 0.16f); v.decay = 0.35f; v.sustain = 0.0f; v.release = 0.2f;
        v.vibratoHz = 5.5f; v.vibratoDepth = 0.1f; v.vibratoDelay = 0.1f;
        AddNote(s, R, At(0.45f), 0.78f, v);
    }
    Voice bass = Tri(MidiHz(36), 0.4f); bass.decay = 0.4f; bass.sustain = 0; bass.release = 0.2f;
    AddNote(s, R, At(0.45f), 0.78f, bass);
    return s;
}

std::vector<float> Confirm() {  // 98: two-note up
    auto s = Silence(0.15f);
    Voice a = Square(MidiHz(81), 0.5f, 0.25f); a.release = 0.005f;
    AddNote(s, R, 0, 0.045f, a);
    Voice b = Square(MidiHz(88), 0.5f, 0.25f); b.decay = 0.04f; b.sustain = 0.2f; b.release = 0.03f;
    // b starts exactly where a ends, at 45 ms.
    AddNote(s, R, At(0.045f), 0.1f, b);
    return s;
}

std::vector<float> Cursor() {  // 99: a soft tick
    auto s = Silence(0.05f);
    Voice a = Square(MidiHz(93), 0.5f, 0.5f); a.decay = 0.012f; a.sustain = 0; a.release = 0.01f;
    AddNote(s, R, 0, 0.045f, a);
    Voice b = Tri(MidiHz(81), 0.4f); b.decay = 0.015f; b.sustain = 0; b.release = 0.01f;
    AddNote(s, R, 0, 0.045f, b);
    return s;
}

// WAV fields are little-endian: the low byte is written first, and only the low 16 bits of v are
// kept.
void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

}  // namespace

// Each raw buffer goes through Finish. The Hurt loop gives numbers 13 to 17, in ascending order
// with the rest.
std::vector<Sfx> MakeSoundEffects() {
    std::vector<Sfx> out;
    out.push_back({1, Finish(Pickup())});
    out.push_back({10, Finish(Gem())});
    out.push_back({11, Finish(Exit())});
    out.push_back({12, Finish(GameOver())});
    for (int k = 0; k < 5; k++) out.push_back({13 + k, Finish(Hurt(k))});
    out.push_back({18, Finish(ExtraLife())});
    out.push_back({95, Finish(StartJingle())});
    out.push_back({98, Finish(Confirm())});
    out.push_back({99, Finish(Cursor())});
    return out;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& mono, int rate) {
    // Two bytes per mono 16-bit sample.
    const uint32_t data = uint32_t(mono.size() * 2);
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data header, plus the samples.
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);                  // PCM
    Put16(b, 1);                  // mono
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate) * 2);  // byte rate
    Put16(b, 2);                  // block align
    Put16(b, 16);                 // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    // The cast keeps the two's-complement bits of negative samples.
    for (int16_t s : mono) Put16(b, uint16_t(s));
    // The file is opened only after the whole image is built. False comes back if the open fails,
    // the write is short or the close fails, and the close is tried even after a short write.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}
