// VelkCore: the framework's core class. Games derive from it and call only
// these members; every one of them hands the real work to the platform layer
// (VelkSys, the global ASys).
//
// The members are grouped by concern; each group's code lives in the source
// file of the same name in this folder.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime.h"

using std::string;

class VelkCore {
public:
    // ---- Identity and lifetime (Lifetime.cpp) ----
    // Starts the framework: banner, clocks, window, renderer. A program that
    // cannot open even its first window says why on stderr and exits with 1.
    void Begin(int gameNumber, string title);
    void Terminate();
    string GetTitle();
    char GameTitle[1024] = {};
    int GameNum = 0;
    int GameVersion = 0;
    char GameKey[1024] = {};
    char home[4098] = {};
    // Where the player's files (settings, saves, screenshots) are written
    // and read: home itself while the player may write there, else a folder
    // of the game's own in the player's data directory (named after the
    // title: "Tiny Quellor" keeps its files in tiny-quellor). Empty before
    // Begin: home then. Data is always read below home.
    char savedir[4098] = {};
    // Decides savedir from home and the title; Begin calls it and logs the
    // outcome once.
    void FindSaveDir();
    // The title as a folder name: lower case letters and digits, every other
    // run of characters one "-".
    static string FolderName(const string& title);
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
    int FakeMills = 0;
    void PollInput(int invertY);
    float MouseX();
    float MouseY();
    float MouseX(int i);
    float MouseY(int i);
    float TouchX() { return MouseX(); }
    float TouchY() { return MouseY(); }
    float TouchX(int i) { return MouseX(i); }
    float TouchY(int i) { return MouseY(i); }
    int MouseDown();
    int MouseDown(int i);
    int TouchDown() { return MouseDown(); }
    int TouchDown(int i) { return MouseDown(i); }
    int MouseDown_Alt();
    int MouseDown_Alt(int i);
    int TouchDown_Alt() { return MouseDown_Alt(); }
    int TouchDown_Alt(int i) { return MouseDown_Alt(i); }
    int MouseHeld();
    int MouseHeld(int i);
    int TouchHeld() { return MouseHeld(); }
    int TouchHeld(int i) { return MouseHeld(i); }
    int mdall();
    int MouseIn(float x, float y, float w, float h);
    int MouseIn_Centered(float cx, float cy, float w, float h);
    int MouseIn_Radius(float cx, float cy, float r);
    int Button(int image, float x, float y, int frame);
    void BumpCursor();
    int JoyDown(int b);
    int JoyDown(int b, int c);
    float JoyAxis(int a);
    float JoyAxis(int a, int c);
    float StickX();
    float StickY();

    // ---- Action keys and bindings (Keys.cpp) ----
    int PlayKey(int slot);
    int PlayKeyAll(int slot) { return PlayKey(slot); }
    float Joy(int action);
    void SetKey(int action, int code);
    int KeyValue(int action, int slot);
    void FlushKeys();
    void LockForGet();
    int GetKey();
    string KeyName(int code);

    // ---- Sound effects (Audio.cpp) ----

    void LoadSFX(int n);
    void LoadSFX(int slot, string name);
    void PlaySFX(int slot);
    void PlaySFX(int slot, float pitch);
    void PlaySFX(int slot, float pitch, float vol);
    void PlaySFX(int slot, float pitch, float vol, float pan);
    void PlaySFX(int slot, float pitch, float vol, float pan, int loop);

    // ---- Music (Music.cpp) ----

    void PlayMusic(string name);
    void PlayMusic(string name, int loop);
    void StopMusic();
    void MusicHandler();
    void MusicPitch(float pitch);
    void MusicVolume(float volume);
    void MusicPan(float pan);

    // ---- Random numbers (Random.cpp) ----
    // The seeded stream (SeedRnd, Rnd, Rand) rebuilds the same sequence from
    // the same seed; the time stream (tRnd, tRand) mixes in the clock and never
    // disturbs the seeded one. State: the vRand_ globals (Runtime.h).
    void SeedRnd();
    void SeedRnd(int seed);
    float Rnd(float hi);
    float Rnd(float lo, float hi);
    int Rand(float hi);
    int Rand(float lo, float hi);
    float tRnd(float hi);
    float tRnd(float lo, float hi);
    int tRand(float hi);
    int tRand(float lo, float hi);

    // ---- Maths and collision (Maths.cpp) ----
    // Degrees, 0 up the screen and 90 right: a unit step along heading a is
    // (Sin(a), -Cos(a)). -3717 in LastColPoint means "no contact point".
    float LastColPointX = -3717.0f;
    float LastColPointY = -3717.0f;
    float Sin(float deg);
    float Cos(float deg);
    float Atan2(float y, float x);
    float Atan2(float x1, float y1, float x2, float y2);
    float aTan2(float y, float x) { return Atan2(y, x); }
    float aTan2(float x1, float y1, float x2, float y2) { return Atan2(x1, y1, x2, y2); }
    float Mod(float a, float b);
    float Abs(float v);
    int Abs(int v);
    float Dist(float x1, float y1, float x2, float y2);
    float Pyth(float a, float b);
    float WhichWayDoIGo(float from, float to);
    float WhichWayDoIGo(float from, float to, float lo, float hi);
    int SpiralAt(int x, int y, int w, int h);
    int Collide_Point_Circle(float px, float py, float cx, float cy, float r);
    int Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2);
    int Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4);
    int Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                          float h2);
    int Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2,
                                  float w2, float h2);

    // ---- Strings, numbers and dates (Strings.cpp) ----
    // Scratch ring: each user takes the next of the 30 buffers, so a pointer
    // into it stays valid for 29 further uses. TempstrUse (Runtime.h) is the
    // buffer used last.
    char Tempstr[30][16384] = {};
    // Takes the next ring buffer, clears its first 1023 bytes and returns it.
    char* NextTempstr();
    // printf-style into the next ring buffer; results past 16383 characters are cut.
    char* fstr(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void tstr(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    string Hex(int v);
    int HexToInt(const string& s);
    string Bin(int v);
    int BinToInt(const string& s);
    int StrToInt(const string& s);
    int ToInt(const string& s) { return StrToInt(s); }
    char Char64(int v);
    char Char64b(int v);
    int Int64(char ch);
    string Char64x4(long v);
    int Int64x4(const char* s);
    long SixDigitString(const string& s);
    string SixDigitString(long a);
    string SixDigitString(long a, long b);
    string SixDigitString(long a, long b, long c);
    char* nth(int n);
    string Left(const string& s, int n);
    string Right(const string& s, int n);
    string Mid(const string& s, int start, int len);
    string Trim(const string& s);
    string Strip(const string& s);
    string LeftPad(const string& s, unsigned n, char c);
    string RightPad(const string& s, unsigned n, char c);
    string iniLeft(const string& s);
    string iniRight(const string& s);
    string Split(const string& s, char sep, int n);
    int SplitCount(const string& s, char sep);
    int Date_Day();
    int Date_Month();
    int Date_Year();
    int Time_Hour();
    int Time_Minute();
    int Time_Second();
    string Date_str();
    string Time_str();
    string DateTime_str();
    string DateTime_file();
    string DateTime_fileb();

    // ---- Binary files (Files.cpp) ----
    // One file at a time, relative to home: integers as 4 little-endian
    // bytes, strings as their characters and a line feed.
    int WriteFile(const string& name);
    int ReadFile(const string& name);
    void WriteInt(int v);
    void WriteByte(char c);
    void WriteString(const string& s);
    void WriteLine(const string& s);
    int ReadInt();
    int ReadByte();
    int ReadString();
    string ReadLine();
    int FilePos();
    void FileSeek(int pos);
    void CloseFile();

    // ---- Scrambling and checksums (Scramble.cpp) ----
    // Keyed by GameKey and GameNum, so the same text scrambles differently
    // for every game; not cryptography, only out of casual readers' reach.
    signed char GameScramble[64] = {};
    void SetKeyword(const string& key);
    void SetTitle(const string& title);
    void SetNum(int n);
    int GetNum();
    void Rescramble();
    string ScrambleTxt(const string& s);
    string UnscrambleTxt(const string& s);
    int Checksum(const string& s, int key);
    int Checksum(const string& s);
    string VKrunch(const string& s);
    string VuKrunch(const string& s);

    // ---- HTTP and system services (Http.cpp) ----
    string GetURL(string host, string query, string data);
    string EscapeURLData(string data);
    void OpenBrowser(string url);
    string MyName();
    string ScoreServer();
    int Debuglog(const char* text);
    int DebugLog(const char* text) { return Debuglog(text); }
    int Debug(const char* text) { return Debuglog(text); }
    int Print(const char* text) { return Debuglog(text); }
};
