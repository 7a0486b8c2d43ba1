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
    // Fixed input slots, held flags for this tick (the slot table is in Input.cpp).
    int Keyv[128] = {};
    // Pointers x 10 values: [1],[2] position, [3],[4] previous position
    // (-100 while up), [5] primary, [6] secondary button, [7] ticks held,
    // [8],[9] movement while held. Only pointer 0 is fed, from the mouse.
    float Touch[10][10] = {};
    // Controllers x 100 values: [0..44] buttons, [50..94] axes,
    // [98] engaged, [99] present.
    float Joy[4][100] = {};
    int UpdateFrames = 0;
    // Hot keys that act on the window. The poll records what it wants and
    // the window code carries it out: FlipFull() while FlipFullWanted is set,
    // and isFullscreen = 0 plus SetScreen(PresetWide, PresetHigh) while
    // PresetWide is above 0. Each poll rewrites them.
    int FlipFullWanted = 0;
    int PresetWide = 0, PresetHigh = 0;
    void PollInputB(int invertY);
    void FlushKeys();
    void ClearInputTables();
    void BumpCursorSys();
    int IsBut(int slot);
    float vKey(int action);
    float vKey(int action, int set);
    int JoyUsable(int c);
    // Window, draw and image state the poll and Button read. These belong to
    // the window, drawing and image code and are declared here only until
    // those parts arrive; drop these lines when they do.
    int CanvasWidth = 0, CanvasHeight = 0;
    float ViewWide = 800;
    float offx = 0, offy = 0;
    float DrawSet[50] = {};
    int DrawTo = 0;
    int iFramesSquare[105] = {};
    char ScreenshotName[128] = {};

    // ---- Bindings (Bindings.cpp) ----
    // redef[slot][action]: only slots 48..63 are used, newest binding in 63.
    int redef[64][16] = {};
    float ActionValue[16] = {};
    // Indexed by input code: set while an input held at capture start has
    // not yet been released.
    int ignorePress[1000] = {};
    void DefineKey(int action, int code);
    void ClearKeys();
    void LockAll();
    int AnyKey();
    string ButtonName(int code);
    void PollRedef();
    void InitKeyNames();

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
