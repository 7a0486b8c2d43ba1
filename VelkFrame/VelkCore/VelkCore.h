// VelkCore: the framework's core class. Games derive from it and call only
// these members; every one of them hands the real work to the platform layer
// (VelkSys, the global ASys).
//
// The members are grouped by concern; each group's code lives in the source
// file of the same name in this folder.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"

using std::string;

class VelkCore {
public:
    // ---- Identity and lifetime (Lifetime.cpp) ----
    char GameTitle[1024] = {};
    int GameNum = 0;
    int GameVersion = 0;
    char GameKey[1024] = {};
    char home[4098] = {};
    int Active = 0;
    int DebugMode = 0;
    int ScreenshotMode = 0;
    int MixJoy = 0;

    // ---- Main loop and timing (Loop.cpp) ----
    int Mills();
    int StartTick();

    // ---- Drawing (Draw.cpp) ----

    // ---- Images and sprite sheets (Images.cpp) ----

    // ---- Text (Text.cpp) ----

    // ---- Pixel buffers and screenshots (Buffers.cpp) ----

    // ---- Input queries (Input.cpp) ----

    // ---- Action keys and bindings (Keys.cpp) ----

    // ---- Sound effects (Audio.cpp) ----
    float SFXVol = 1.0f;  // effects volume 0..1, set by the main loop from the settings
    void LoadSFX(int n);
    void LoadSFX(int slot, string name);
    void PlaySFX(int slot);
    void PlaySFX(int slot, float pitch);
    void PlaySFX(int slot, float pitch, float vol);
    void PlaySFX(int slot, float pitch, float vol, float pan);
    void PlaySFX(int slot, float pitch, float vol, float pan, int loop);

    // ---- Music (Music.cpp) ----
    float MusicVol = 1.0f;  // music volume 0..1, set by the main loop from the settings
    void PlayMusic(string name);
    void PlayMusic(string name, int loop);
    void StopMusic();
    void MusicHandler();
    void MusicPitch(float pitch);
    void MusicVolume(float volume);
    void MusicPan(float pan);

    // ---- Random numbers (Random.cpp) ----
    // The seeded stream (SeedRnd, Rnd, Rand) rebuilds the same sequence from
    // the same seed; the time stream (tRnd, tRand) mixes in the clock and never
    // disturbs the seeded one. State: the vRand_ globals (Runtime.h).
    void SeedRnd();
    void SeedRnd(int seed);
    float Rnd(float hi);
    float Rnd(float lo, float hi);
    int Rand(float hi);
    int Rand(float lo, float hi);
    float tRnd(float hi);
    float tRnd(float lo, float hi);
    int tRand(float hi);
    int tRand(float lo, float hi);

    // ---- Maths and collision (Maths.cpp) ----

    // ---- Strings, numbers and dates (Strings.cpp) ----

    // ---- Binary files (Files.cpp) ----

    // ---- Scrambling and checksums (Scramble.cpp) ----

    // ---- HTTP and system services (Http.cpp) ----
    int Debuglog(const char* text);
    int DebugLog(const char* text) { return Debuglog(text); }
    int Debug(const char* text) { return Debuglog(text); }
    int Print(const char* text) { return Debuglog(text); }
};
