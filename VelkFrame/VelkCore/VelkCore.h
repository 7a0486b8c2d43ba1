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

    // ---- Drawing (Draw.cpp) ----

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
