#include <sys/time.h>

#include <cstdint>
#include <ctime>

#include "VelkCore.h"

// Wall-clock reference taken by Begin, and the last reading.
timeval starttick = {};
timeval curtick = {};
// Processor-clock reference, restarted by Begin and SetNum.
int GameStartTime = 0;

int VelkCore::Mills() {
    gettimeofday(&curtick, nullptr);
    int64_t now = int64_t(curtick.tv_sec) * 1000 + curtick.tv_usec / 1000;
    int64_t start = int64_t(starttick.tv_sec) * 1000 + starttick.tv_usec / 1000;
    return int(uint32_t(now - start));
}

int VelkCore::StartTick() { return GameStartTime; }
