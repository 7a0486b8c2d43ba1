// Process-wide values of the framework core: clocks, rate counters and the
// edge latches of the hot keys. They sit beside ThisGame rather than in it.
#pragma once

#include <ctime>
#include <sys/time.h>

extern timeval starttick;        // wall clock at Begin
extern timeval curtick;          // wall clock at the last Mills()
extern clock_t GameStartTime;    // processor clock at Begin
extern int RenderThread;
extern int DebugToggle;
extern int ScreenshotToggle;
extern int UpdateCountLive;      // input polls in the running second
extern int RenderCountLive;      // render passes in the running second

// Where the core reads the wall clock and how it sleeps. Tests swap these for
// a hand-driven clock; the program keeps gettimeofday and usleep.
extern void (*WallClock)(timeval* now);
extern void (*SleepMs)(int ms);

// Told of every sound effect the game asks for (slot and pitch), before it
// reaches the audio device; null in the program. Tests record which effect
// each event plays, with or without a sound card.
extern void (*SoundAsked)(int slot, float pitch);
