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
    int CanvasWidth = 0;
    int CanvasHeight = 0;
    float ViewWide = 800;
    float TargetScale = 1;
    float Ratio = 0;
    float offx = 0;
    float offy = 0;
    // Returns 0 when not even the first window could be opened.
    int SysInit(const char* title);
    int SetScreen(int w, int h);
    void FlipFull();
    void Force1920() {}
    void HiResRender();
    void Close();

    // ---- Draw state and command list (DrawList.cpp) ----
    double Draw[500000] = {};
    int DrawTo = 0;
    float DrawSet[50] = {};
    int CurBlend = 0;
    int FontImage = 0;
    int PolyCount = 0;
    // Records a full frame list had no room for; logged and reset by the
    // hand-over.
    int DrawDropped = 0;
    // Slot 0 of the next free record, or nullptr (counted) when the list is full.
    double* NewRecord();

    // ---- Renderer (Render.cpp) ----
    int ObjCount = 0;
    void RenderSys(float overscan);
    void RenderBuffer();
    void RenderRect(int base);
    void RenderQuad(int base);
    void RenderOval(int base);
    void RenderFan(int base);
    void RenderTri(int base);

    // ---- Images (Images.cpp) ----

    // ---- Pixel buffers and screenshots (Buffers.cpp) ----

    // ---- Input polling (Input.cpp) ----

    // ---- Bindings (Bindings.cpp) ----

    // ---- Audio device and effects (Audio.cpp) ----

    // ---- Music streams (Music.cpp) ----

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
