// The HTTP client's reply handling: the receive loop's steps (URLStart, then
// one URLChunk per receive) fed with the bytes a server could send. The input
// is a list of receives, each a length byte and then that many bytes; what is
// left over after the last full one is a final receive of its own.
#include <cstdint>

#include "VelkSys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ASys.URLStart();
    size_t at = 0, total = 0;
    while (at < size) {
        size_t len = data[at++];
        if (len > size - at) len = size - at;
        ASys.URLChunk(reinterpret_cast<const char*>(data + at), int(len));
        at += len;
        total += len;
    }
    // The payload is cut from what arrived, and only text, CR and LF pass.
    if (ASys.URLGrabbed.size() > total) __builtin_trap();
    for (unsigned char c : ASys.URLGrabbed)
        if (!((c >= 32 && c <= 127) || c == '\r' || c == '\n')) __builtin_trap();
    if (ASys.URLMarkerState < 0 || ASys.URLMarkerState > 2) __builtin_trap();
    return 0;
}
