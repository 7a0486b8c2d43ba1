// WAV files, as effects (GetWAV) and as the start of streamed music
// (PlayMusic_Wav_Sys and a few refills), on OpenAL's silent device.
#include <cstdlib>

#include "FuzzFile.h"
#include "VelkSys.h"

extern int AudioEnabled;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASys.AudioInit();
    if (!AudioEnabled) {
        std::fprintf(stderr, "fuzz_wav: no OpenAL device, nothing would be tested\n");
        std::abort();
    }
    // The device is closed as the game closes it, so OpenAL has nothing to
    // complain about at exit.
    std::atexit([] { ASys.AudioClose(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzPath("in.wav");
    if (!PutFile(path, data, size)) return 0;
    ASys.GetWAV(7, path.c_str());
    ASys.PlayMusic_Wav_Sys(path.c_str(), 1);
    for (int i = 0; i < 6; ++i) ASys.HandleMusicSys();
    ASys.StopMusicSys();
    return 0;
}
