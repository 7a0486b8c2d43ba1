// The optional per-frame timing log (QUELLOR_FRAME_LOG): one CSV line per
// presented frame, and nothing measured when it is off.
#include "FrameLog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "VelkSys.h"

double FrameSwapStartMs = 0, FrameSwapEndMs = 0;

namespace {
FILE* LogFile = nullptr;
timespec Opened = {};
long FrameNumber = 0;
}  // namespace

void FrameLogOpen() {
    FrameLogClose();
    const char* path = std::getenv("QUELLOR_FRAME_LOG");
    if (!path || !path[0]) return;
    LogFile = std::fopen(path, "w");
    if (!LogFile) {
        ASys.Debuglog("Error Writing File");
        return;
    }
    // A line at a time: a run that is killed keeps every frame written.
    std::setvbuf(LogFile, nullptr, _IOLBF, 1 << 14);
    std::fputs("frame,interval_ms,update_ms,render_ms,swap_ms,mode\n", LogFile);
    clock_gettime(CLOCK_MONOTONIC, &Opened);
    FrameNumber = 0;
    FrameSwapStartMs = FrameSwapEndMs = 0;
}

void FrameLogClose() {
    if (LogFile) std::fclose(LogFile);
    LogFile = nullptr;
}

bool FrameLogActive() { return LogFile != nullptr; }

double FrameClockMs() {
    if (!LogFile) return 0;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - Opened.tv_sec) * 1e3 + (now.tv_nsec - Opened.tv_nsec) / 1e6;
}

void FrameLogLine(double interval, double update, double render, double swap, const char* mode) {
    if (!LogFile) return;
    std::fprintf(LogFile, "%ld,%.3f,%.3f,%.3f,%.3f,%s\n", ++FrameNumber, interval, update, render, swap,
                 mode ? mode : "");
}
