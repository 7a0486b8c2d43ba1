// VelkSys: the platform layer. One global instance, ASys, carries the
// platform tables (command list and draw state, input and bindings, window
// geometry) and does the work against GLFW, OpenGL and OpenAL.
//
// Only the framework core includes this header; the game never does.
#pragma once

#include <string>

using std::string;

class VelkSys {
public:
    // ---- Window and display (Window.cpp) ----

    // ---- Draw state and command list (DrawList.cpp) ----

    // ---- Renderer (Render.cpp) ----

    // ---- Images (Images.cpp) ----

    // ---- Pixel buffers and screenshots (Buffers.cpp) ----

    // ---- Input polling (Input.cpp) ----

    // ---- Bindings (Bindings.cpp) ----

    // ---- Audio device and effects (Audio.cpp) ----
    // The audio halves of SysInit and Close: device, context, the 32 sources,
    // the music buffers and the listener; and their release.
    void AudioInit();
    void AudioClose();
    void GetWAV(int slot, const char* path);
    void PlayWAV(int slot, float pitch, float volume, float pan, int loop);

    // ---- Music streams (Music.cpp) ----
    void PlayMusic_Wav_Sys(const char* path, int loop);
    void PlayMusic_Ogg_Sys(const char* path, int loop);
    void BufferMusic_Wav_Sys();
    void BufferMusic_Ogg_Sys();
    void StopMusicSys();
    void HandleMusicSys();
    // Stream settings; each clamps to its range and is heard at the next service.
    void MusicPitchSys(float pitch);
    void MusicVolumeSys(float volume);
    void MusicPanSys(float pan);
    void MusicMasterSys(float volume);

    // ---- Files (Files.cpp) ----

    // ---- Sockets and HTTP (Http.cpp) ----

    // ---- Log (Log.cpp) ----
    char TempstrSys[1024] = {};
    int DebugMessages = 0;
    // printf-style into TempstrSys; output past 1023 characters is cut.
    char* fstrSys(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Debuglog(const char* text);
};

extern VelkSys ASys;
