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
