// Ogg Vorbis music: the stream start (PlayMusic_Ogg_Sys) and enough refills
// to decode a few blocks, looping back to the start at the end of a stream,
// with stb_vorbis itself instrumented.
#include <cstdlib>

#include "FuzzFile.h"
#include "VelkSys.h"

extern int AudioEnabled;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASys.AudioInit();
    if (!AudioEnabled) {
        std::fprintf(stderr, "fuzz_ogg: no OpenAL device, nothing would be tested\n");
        std::abort();
    }
    // The device is closed as the game closes it, so OpenAL has nothing to
    // complain about at exit.
    std::atexit([] { ASys.AudioClose(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzPath("in.ogg");
    if (!PutFile(path, data, size)) return 0;
    ASys.PlayMusic_Ogg_Sys(path.c_str(), 1);
    for (int i = 0; i < 8; ++i) ASys.HandleMusicSys();
    ASys.StopMusicSys();
    return 0;
}
