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
    char webBuffer[10000] = {};
    string website_HTML;     // filtered text of the current receive chunk
    string URLGrabbed;       // payload of the last exchange
    int URLMarkerState = 0;  // 0 before the start marker, 1 inside, 2 after the end
    // A server that accepts and then stalls must not freeze the game: each
    // receive waits at most URLRecvLimitMs, the whole exchange URLTotalLimitMs,
    // and no more than URLMaxBytes are read from one reply.
    int URLRecvLimitMs = 5000;
    int URLTotalLimitMs = 10000;
    int URLMaxBytes = 1 << 20;
    void URLData(string host, string path);
    void URLDataOld(string host, string path);
    // The receive loop's steps, callable on their own (tests, fuzzing).
    void URLStart();
    void URLChunk(const char* bytes, int count);
    string SystemUsername();
    string ScoreServerSys();
    int OpenBrowserSys(const char* url);

    // ---- Log (Log.cpp) ----
    char TempstrSys[1024] = {};
    int DebugMessages = 0;
    // printf-style into TempstrSys; output past 1023 characters is cut.
    char* fstrSys(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Debuglog(const char* text);
};

extern VelkSys ASys;
