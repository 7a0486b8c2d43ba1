// Loop and drawing pieces the input code needs before the loop, window and
// drawing code exist on this branch. Delete this file when they arrive: each
// definition below has its real home there.
#include <sys/time.h>

#include "VelkCore.h"
#include "VelkSys.h"

int UpdateCountLive = 0;
int DebugToggle = 0;
int ScreenshotToggle = 0;

// Milliseconds since the first call (the real clock counts from Begin).
int VelkCore::Mills() {
    static long long start = -1;
    timeval tv;
    gettimeofday(&tv, nullptr);
    long long ms = (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
    if (start < 0) start = ms;
    return (int)(ms - start);
}

// Counts the image command the real DrawImg records.
void VelkCore::DrawImg(int, float, float, int) { ASys.DrawTo += 1; }
