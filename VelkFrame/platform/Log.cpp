// The numbered log on standard output and the platform's scratch formatter.
#include "VelkSys.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>


char* VelkSys::fstrSys(const char* format, ...) {
    std::memset(TempstrSys, 0, sizeof TempstrSys);
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer and always terminates it.
    std::vsnprintf(TempstrSys, sizeof TempstrSys, format, args);
    va_end(args);
    return TempstrSys;
}

void VelkSys::Debuglog(const char* text) {
    ++DebugMessages;
    std::printf("% 8i> %s\n", DebugMessages, text ? text : "");
    // Written out at once, so that a log sent to a file or a pipe can be
    // followed while the game runs and is not lost if it stops abruptly.
    std::fflush(stdout);
}
