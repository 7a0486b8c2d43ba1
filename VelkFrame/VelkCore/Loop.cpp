// Clocks of the main loop. The loop itself belongs to the game (MyGame);
// the framework supplies the millisecond clock and the sleep.
#include <cstdint>
#include <unistd.h>

#include "CoreGlobals.h"
#include "FrameLog.h"
#include "VelkCore.h"

timeval starttick = {};
timeval curtick = {};
clock_t GameStartTime = 0;
int RenderThread = 0;
int DebugToggle = 0;
int ScreenshotToggle = 0;
int UpdateCountLive = 0;
int RenderCountLive = 0;

static void SystemClock(timeval* now) { gettimeofday(now, nullptr); }
static void SystemSleep(int ms) {
    // A zero or negative rest returns at once without sleeping.
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

// Mills and Rest call through these pointers, and Begin reads starttick through WallClock, so
// replacing one changes every reading or rest.
void (*WallClock)(timeval* now) = SystemClock;
void (*SleepMs)(int ms) = SystemSleep;

int VelkCore::Mills() {
    WallClock(&curtick);
    int64_t cur = static_cast<int64_t>(curtick.tv_sec) * 1000 + curtick.tv_usec / 1000;
    int64_t start = static_cast<int64_t>(starttick.tv_sec) * 1000 + starttick.tv_usec / 1000;
    // The difference is taken in 64 bits and only its low 32 bits are kept, so the count wraps
    // once 2^32 ms have passed since Begin.
    return static_cast<int>(static_cast<uint32_t>(cur - start));
}

// This is processor time from clock(), not wall time.
int VelkCore::StartTick() { return static_cast<int>(GameStartTime); }

void VelkCore::Rest(int ms) { SleepMs(ms); }

void VelkCore::FrameUpdateStart() {
    if (FrameLogActive()) FrameUpdateStartMs = FrameClockMs();
}

void VelkCore::FrameUpdateEnd(const char* mode) {
    if (!FrameLogActive()) return;
    // The time adds to the running total Begin zeroes, and it is counted only while the frame log
    // is active.
    FrameUpdateMs += FrameClockMs() - FrameUpdateStartMs;
    FrameMode = mode;
}
