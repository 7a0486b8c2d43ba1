// A small synthesiser for the effects and the music: notes from band-limited
// oscillators (no aliasing at the pulse edges) mixed into a sample buffer.
#include "Synth.h"

#include <algorithm>
#include <cmath>

float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

namespace {

// PolyBLEP step correction: removes the aliasing of the naive pulse edges.
double Blep(double t, double dt) {
    if (t < dt) { t /= dt; return t + t - t * t - 1.0; }
    if (t > 1.0 - dt) { t = (t - 1.0) / dt; return t * t + t + t + 1.0; }
    return 0.0;
}

}  // namespace

void AddNote(std::vector<float>& out, int rate, long start, float dur, const Voice& v, bool wrap) {
    const long n = long(dur * rate);
    const long total = long(out.size());
    const float attack = std::max(v.attack, 0.002f);
    const float release = std::max(std::min(v.release, dur * 0.5f), 0.002f);
    double phase = 0;
    uint32_t lfsr = v.seed ? v.seed : 1;
    float held = 0;
    double noisePhase = 0;
    for (long i = 0; i < n; i++) {
        float t = float(i) / rate;
        // Pitch: exponential sweep from f0 to f1, plus delayed vibrato.
        float f = v.f0;
        if (v.f1 > 0) f = v.f0 * std::pow(v.f1 / v.f0, t / dur);
        if (v.vibratoDepth > 0 && t > v.vibratoDelay) {
            float ramp = std::min(1.0f, (t - v.vibratoDelay) / 0.15f);
            f *= std::pow(2.0f, ramp * v.vibratoDepth / 12.0f * std::sin(2.0f * 3.14159265f * v.vibratoHz * t));
        }
        double dt = f / rate;
        float s = 0;
        switch (v.wave) {
        case Wave::Pulse: {
            double p2 = phase + 1.0 - v.duty;
            p2 -= std::floor(p2);
            s = float((phase < v.duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(p2, dt));
            // Centre the pulse so narrow widths carry no DC.
            s -= 2.0f * v.duty - 1.0f;
            break;
        }
        case Wave::Triangle: s = float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase); break;
        case Wave::Sine: s = float(std::sin(2.0 * 3.14159265358979 * phase)); break;
        case Wave::Noise:
            // The noise is resampled at the voice frequency: low f, rough crunch.
            noisePhase += dt;
            while (noisePhase >= 1.0) {
                noisePhase -= 1.0;
                uint32_t bit = ((lfsr >> 0) ^ (lfsr >> 1)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
                held = (lfsr & 1u) ? 1.0f : -1.0f;
            }
            s = held;
            break;
        }
        phase += dt;
        phase -= std::floor(phase);
        // Envelope: attack ramp, decay towards sustain, release ramp.
        float env = 1.0f;
        if (t < attack) env = t / attack;
        if (v.decay > 0) env *= v.sustain + (1.0f - v.sustain) * std::exp(-t / v.decay);
        float left = float(n - i) / rate;
        if (left < release) env *= left / release;
        long k = start + i;
        if (wrap) k %= total;
        if (k < 0 || k >= total) continue;
        out[size_t(k)] += s * env * v.volume;
    }
}
