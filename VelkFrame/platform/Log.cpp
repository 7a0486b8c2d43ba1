// The numbered log on standard output and the platform's scratch formatter.
#include "VelkSys.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>


char* VelkSys::fstrSys(const char* format, ...) {
    std::memset(TempstrSys, 0, sizeof TempstrSys);
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer and always terminates it.
    std::vsnprintf(TempstrSys, sizeof TempstrSys, format, args);
    va_end(args);
    return TempstrSys;
}

namespace {

void ToStandardOutput(const char* text) {
    std::fputs(text, stdout);
    // Written out at once, so that a log sent to a file or a pipe can be
    // followed while the game runs and is not lost if it stops abruptly.
    std::fflush(stdout);
}

LogSink Sink = ToStandardOutput;

}  // namespace

void SetLogSink(LogSink sink) { Sink = sink ? sink : ToStandardOutput; }

void LogWrite(const char* text) { Sink(text ? text : ""); }

void VelkSys::Debuglog(const char* text) {
    ++DebugMessages;
    char number[16];
    std::snprintf(number, sizeof number, "% 8i> ", DebugMessages);
    std::string line = number;
    line += text ? text : "";
    line += '\n';
    LogWrite(line.c_str());
}
