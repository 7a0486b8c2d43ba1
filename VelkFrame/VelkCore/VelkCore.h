// VelkCore: the framework's core class. Games derive from it and call only
// these members; every one of them hands the real work to the platform layer
// (VelkSys, the global ASys).
//
// The members are grouped by concern; each group's code lives in the source
// file of the same name in this folder.
#pragma once

#include <cstdint>
#include <string>

using std::string;

class VelkCore {
public:
    // ---- Identity and lifetime (Lifetime.cpp) ----
    // Starts the framework: banner, clocks, window, renderer. A program that
    // cannot open even its first window says why on stderr and exits with 1.
    void Begin(int gameNumber, string title);
    void Terminate();
    void SetTitle(string title);
    string GetTitle();
    char GameTitle[1024] = {};
    int GameNum = 0;
    int GameVersion = 0;
    char GameKey[1024] = {};
    char home[4098] = {};
    int Active = 0;
    int DebugMode = 0;
    int ScreenshotMode = 0;
    int MixJoy = 0;

    // ---- Main loop and timing (Loop.cpp) ----
    int NextUpdate = 0;
    int NextRender = 0;
    int GameBreak = 0;
    int LoadTo = 0;
    int UpdateSec = 0;
    int UpdateCount = 0;
    int RenderSec = 0;
    int RenderCount = 0;
    float SFXVol = 0;
    float MusicVol = 0;
    int Mills();
    int StartTick();
    void Rest(int ms);

    // ---- Drawing (Draw.cpp) ----
    // Virtual screen as of the last render tick, truncated, and the
    // framebuffer size in pixels.
    int ScreenWide = 0;
    int ScreenHigh = 0;
    int RealW = 0;
    int RealH = 0;
    int PolyCountR = 0;          // triangles drawn by the last render pass
    float OverscanAmount = 0;    // fraction the render pass shrinks the picture by
    void ResetDraw();
    void SetSize(float s);
    void SetSize(float sx, float sy);
    void SetRot(float r);
    void SetLineThickness(float t);
    void Thick(float t) { SetLineThickness(t); }
    void Width(float t) { SetLineThickness(t); }
    void SetLineWidth(float t) { SetLineThickness(t); }
    void SetLineThick(float t) { SetLineThickness(t); }
    void SetCol(float r, float g, float b);
    void SetCol(float r, float g, float b, float a);
    void Alpha(float a);
    void SetAlpha(float a) { Alpha(a); }
    void SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2);
    void Ink(int n);
    void InkRot(float h) { HSV2RGB(h, 1, 1); }
    void InkRot(float h, float s) { HSV2RGB(h, s, 1); }
    void InkRot(float h, float s, float v) { HSV2RGB(h, s, v); }
    void HSV2RGB(double h, double s, double v);
    void SetBlend(int mode);
    void SetFont(int slot);
    void Smooth(int n);
    void SetSmooth(int n) { Smooth(n); }
    void CLS(float r, float g, float b);
    void SetCLS(float r, float g, float b) { CLS(r, g, b); }
    void FadeCLS(float r, float g, float b, float f);
    void SetCLSRot(float h, float lo, float hi);
    void CLSGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2, float a2);
    void Rect(float x, float y, float w, float h);
    void Rect(float x, float y, float s) { Rect(x, y, s, s); }
    void Plot(float x, float y) { Rect(x, y, 1, 1); }
    void Rect_UL(float x, float y, float s) { Rect(x + s / 2, y + s / 2, s, s); }
    void Rect_UL(float x, float y, float w, float h) { Rect(x + w / 2, y + h / 2, w, h); }
    void Oval(float x, float y, float w, float h);
    void Oval(float x, float y, float r) { Oval(x, y, 2 * r, 2 * r); }
    void Circle(float x, float y, float r) { Oval(x, y, 2 * r, 2 * r); }
    void Oval_UL(float x, float y, float w, float h) { Oval(x + w / 2, y + h / 2, w, h); }
    void Oval_UL(float x, float y, float r) { Oval(x + r, y + r, 2 * r, 2 * r); }
    void Circle_UL(float x, float y, float r) { Oval(x + r, y + r, 2 * r, 2 * r); }
    void Fan(float x, float y, float r);
    void Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void FullTri(float x1, float y1, float x2, float y2, float x3, float y3);
    void Tri(float x, float y, float w, float h);
    void Tri_Fix(float x, float y, float w, float h, float f);
    void Line(float x1, float y1, float x2, float y2);
    // Image commands record only for a loaded slot (0 to 104).
    void DrawImg(int img, float x, float y) { DrawImg(img, x, y, 0); }
    void DrawImg(int img, float x, float y, int frame);
    void DrawImg(int img, float x, float y, int frame, float /*extra*/) { DrawImg(img, x, y, frame); }
    void DrawBlur(int img, float x, float y) { DrawBlur(img, x, y, 0); }
    void DrawBlur(int img, float x, float y, int frame);
    void QuadImg(int img, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 int frame);
    void BufferGame();
    void RenderGame(float& width, float& height);
    void FlipFullscreen();
    void SetWindow(int w, int h);

    // ---- Images and sprite sheets (Images.cpp) ----
    // Loads "<home>/Data/<GameNum>/<name>.png" (".png" is not added when the
    // name already ends in .png, .Png or .PNG) into image slot 0 to 99: one
    // frame when the picture is at most `cell` wide, else a sheet of
    // cell x cell frames numbered in reading order.
    void LoadImg(int slot, string name, int cell);
    void LoadImgFull(int slot, string name, int cell);
    // A font: a sheet of 32-pixel glyphs (frame = code - 32), which then
    // becomes the font that Text draws with.
    void LoadFont(int slot, string name);
    string ImagePath(const string& name, const char* label);

    // ---- Text (Text.cpp) ----
    // Advance width plus one of each glyph in font pixels, by code - 32.
    static const int fontw[132];
    // Draws a string from the font (FontImage), glyph centres on the line
    // through y; align 0 starts the text at x, 1 centres it, 2 ends it there.
    // Follows colour, alpha, size and rotation. `extra` has no effect.
    void Text(float x, float y, const char* s, float align = 0, float extra = 1);
    void Text(float x, float y, const string& s, float align = 0, float extra = 1);
    // One character; its alignment defaults to 1.
    void Text(float x, float y, char c, float align = 1, float extra = 1);
    // Widths in virtual pixels at the current size; codes below 32 (and 128
    // to 255, read as negative) count 0.
    float StringWidth(const char* s);
    float StringWidth(const string& s);
    float StringWidth(char c);
    float CharWidth(char c);

    // ---- Pixel buffers and screenshots (Buffers.cpp) ----
    // A buffer is an image slot (0 to 100) painted pixel by pixel in main
    // memory and drawn like a single-frame image; changes show from the next
    // render on. Coordinates are buffer pixels from the top left.
    void CreateBuffer(int slot, int n);  // blank n x n, all (0, 0, 0, 0)
    void BufferCLS(int slot);
    void BufferFill(int slot, int r, int g, int b, int a);
    // Line and plot use the current (bottom) colour and alpha; the line writes
    // pixels as they are, the plot blends one pixel and makes it opaque.
    void BufferLine(int slot, float x1, float y1, float x2, float y2);
    void BufferPlot(int slot, float x, float y);
    // Copies frame `frame` of sheet `src` to (x, y); transparent texels skip.
    void BufferTile(int dest, int src, float x, float y, int frame);
    void CopyBuffer();      // grabs the current picture into slot 102
    void DrawBuffer();      // draws the last grab over the whole screen
    void TakeScreenshot();  // saves the current picture as a PNG now

    // ---- Input queries (Input.cpp) ----

    // ---- Action keys and bindings (Keys.cpp) ----

    // ---- Sound effects (Audio.cpp) ----

    // ---- Music (Music.cpp) ----

    // ---- Random numbers (Random.cpp) ----

    // ---- Maths and collision (Maths.cpp) ----

    // ---- Strings, numbers and dates (Strings.cpp) ----

    // ---- Binary files (Files.cpp) ----

    // ---- Scrambling and checksums (Scramble.cpp) ----

    // ---- HTTP and system services (Http.cpp) ----
    int Debuglog(const char* text);
    int DebugLog(const char* text) { return Debuglog(text); }
    int Debug(const char* text) { return Debuglog(text); }
    int Print(const char* text) { return Debuglog(text); }
};
