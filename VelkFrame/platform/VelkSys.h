// VelkSys: the platform layer. One global instance, ASys, carries the
// platform tables (command list and draw state, input and bindings, window
// geometry) and does the work against GLFW, OpenGL and OpenAL.
//
// Only the framework core includes this header; the game never does.
#pragma once

#include <cstdio>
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

    // ---- Music streams (Music.cpp) ----

    // ---- Files (Files.cpp) ----
    // One file open at a time for the whole program, for writing or for
    // reading; the core builds the full path. Lines go through TempstrSys.
    std::FILE* MyOpenFile = nullptr;
    int FileOpen = 0;
    int WriteFile_Sys(const char* path);
    int ReadFile_Sys(const char* path);
    void WriteInt_Sys(int v);
    void WriteByte_Sys(char c);
    void WriteString_Sys(const char* s);
    int ReadInt_Sys();
    int ReadIntb_Sys();
    int ReadByte_Sys();
    char* ReadString_Sys();
    int FilePos_Sys();
    void FileSeek_Sys(int pos);
    void CloseFile_Sys();

    // ---- Sockets and HTTP (Http.cpp) ----

    // ---- Log (Log.cpp) ----
    char TempstrSys[1024] = {};
    int DebugMessages = 0;
    // printf-style into TempstrSys; output past 1023 characters is cut.
    char* fstrSys(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Debuglog(const char* text);
};

extern VelkSys ASys;
