// A small chip-style synthesiser shared by the sound effects and the music:
// band-limited pulse waves, triangle, sine and a noise generator, with
// click-free envelopes. Everything is deterministic.
#pragma once

#include <cstdint>
#include <vector>

enum class Wave { Pulse, Triangle, Sine, Noise };

struct Voice {
    Wave wave = Wave::Pulse;
    float duty = 0.5f;          // pulse width
    float f0 = 440, f1 = -1;    // start and end frequency (Hz); f1 < 0 holds f0
    float volume = 0.5f;
    float attack = 0.004f;      // seconds; never below 2 ms so nothing clicks
    float decay = 0.0f;         // > 0: exponential decay time constant (s)
    float sustain = 1.0f;       // level the decay falls to
    float release = 0.02f;      // fade at the end of the note (s)
    float vibratoHz = 0, vibratoDepth = 0, vibratoDelay = 0.12f;  // depth in semitones
    uint32_t seed = 1;          // noise generator start
};

float MidiHz(float note);

// Adds one note of the voice, dur seconds long, at sample start of out (mono,
// at the given rate). With wrap set, samples past the end continue at the
// start, so that a looping piece has no seam.
void AddNote(std::vector<float>& out, int rate, long start, float dur, const Voice& v, bool wrap = false);
