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

    // ---- Action keys and bindings (Keys.cpp) ----

    // ---- Sound effects (Audio.cpp) ----

    // ---- Music (Music.cpp) ----

    // ---- Random numbers (Random.cpp) ----

    // ---- Maths and collision (Maths.cpp) ----

    // ---- Strings, numbers and dates (Strings.cpp) ----

    // ---- Binary files (Files.cpp) ----

    // ---- Scrambling and checksums (Scramble.cpp) ----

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
