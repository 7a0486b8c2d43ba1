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
    int Mills();
    int StartTick();

    // ---- Drawing (Draw.cpp) ----

    // ---- Images and sprite sheets (Images.cpp) ----

    // ---- Text (Text.cpp) ----

    // ---- Pixel buffers and screenshots (Buffers.cpp) ----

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
    // Loop and drawing members the poll and Button use. They belong to the
    // loop and drawing code and are declared here only until those parts
    // arrive; drop these lines when they do.
    int GameBreak = 0;
    int UpdateSec = 0;
    int UpdateCount = 0;
    int Mills();
    void DrawImg(int img, float x, float y, int frame);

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

    // ---- Music (Music.cpp) ----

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
    int Debuglog(const char* text);
    int DebugLog(const char* text) { return Debuglog(text); }
    int Debug(const char* text) { return Debuglog(text); }
    int Print(const char* text) { return Debuglog(text); }
};
