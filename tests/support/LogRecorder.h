// Recording the log in tests: StartLog() sends every line the framework logs
// into a buffer instead of standard output; TakeLog() returns what came since
// and sends the log back to standard output.
#pragma once

#include <string>

#include "VelkSys.h"

namespace log_recorder {
inline std::string& Buffer() {
    static std::string text;
    return text;
}
inline void Record(const char* text) { Buffer() += text; }
}  // namespace log_recorder

inline void StartLog() {
    log_recorder::Buffer().clear();
    SetLogSink(&log_recorder::Record);
}

inline std::string TakeLog() {
    SetLogSink(nullptr);
    std::string text;
    text.swap(log_recorder::Buffer());
    return text;
}
