// The 16 redefinable actions: the binding table, its update rule, the value
// of every action per tick, capture of the next pressed input, and the names
// shown for keys and controller elements.
//
// Input codes: 1..499 keyboard (GLFW key code), 500 + 100 x controller +
// element for controllers 0..3 (element 0..49 a button, 50..97 an axis).
// The table comes back from the settings file, which may be damaged or
// edited, so every code is range-checked before it indexes anything.
#include <cstdio>

#include "Input.h"
#include "VelkSys.h"

std::string KeyName[KeyCodeCount];

namespace {

constexpr float DeadZone = 0.25f;
constexpr int LastKeyCode = 348;  // Menu, the highest code GLFW reports

// Splits a controller code; false when it names no controller element that
// exists in the tables.
bool PadElement(int code, int& c, int& k) {
    if (code < 500 || code > 899) return false;
    c = code / 100 - 5;
    k = code % 100;
    return k <= 97;
}

float Magnitude(float v) { return v < 0 ? -v : v; }

}  // namespace

void VelkSys::InitKeyNames() {
    for (int i = 0; i < KeyCodeCount; i++) KeyName[i] = "???";
    KeyName[32] = "Space";
    for (int code : {39, 44, 45, 46, 47, 59, 61, 91, 92, 93, 96}) KeyName[code] = std::string(1, (char)code);
    for (int d = 0; d <= 9; d++) KeyName[48 + d] = std::string(1, (char)('0' + d));
    for (int l = 0; l < 26; l++) KeyName[65 + l] = std::string(1, (char)('A' + l));
    const char* block256[] = {"Escape", "Return", "Tab",  "Backspace", "Insert",  "Delete",    "Right",
                              "Left",   "Down",   "Up",   "Page Up",   "Page Down", "Home",    "End"};
    for (int i = 0; i < 14; i++) KeyName[256 + i] = block256[i];
    const char* block280[] = {"Caps Lock", "Scroll Lock", "Num Lock", "Print Screen", "Pause"};
    for (int i = 0; i < 5; i++) KeyName[280 + i] = block280[i];
    for (int i = 0; i < 25; i++) KeyName[290 + i] = "F" + std::to_string(i + 1);
    for (int i = 0; i < 10; i++) KeyName[320 + i] = "Num " + std::to_string(i);
    const char* block330[] = {"Num .", "Num /", "Num *", "Num -", "Num +", "Num Enter", "Num ="};
    for (int i = 0; i < 7; i++) KeyName[330 + i] = block330[i];
    const char* block340[] = {"Left Shift",  "Left Ctrl",  "Left Alt",  "Left Super", "Right Shift",
                              "Right Ctrl", "Right Alt", "Right Super", "Menu"};
    for (int i = 0; i < 9; i++) KeyName[340 + i] = block340[i];
    // The two "world" keys of some layouts have no name of their own.
    KeyName[161] = "???";
    KeyName[162] = "???";
}

void VelkSys::DefineKey(int action, int code) {
    if (action < 0 || action > 15) return;
    // A code acts for one action only: take it away from wherever it was.
    for (int s = 0; s < 64; s++)
        for (int a = 0; a < 16; a++)
            if (redef[s][a] == code) redef[s][a] = 0;
    // Age the action's bindings by one slot; the oldest falls off at 48.
    // An action keeps one binding per controller, so the previous binding of
    // the new code's controller is dropped on the way.
    for (int s = 48; s < 63; s++) {
        int moved = redef[s + 1][action];
        if (code >= 500 && moved / 100 == code / 100) moved = 0;
        redef[s][action] = moved;
    }
    redef[63][action] = code;
}

void VelkSys::ClearKeys() {
    for (int s = 0; s < 64; s++)
        for (int a = 0; a < 16; a++) redef[s][a] = 0;
}

void VelkSys::LockAll() {
    for (int& flag : ignorePress) flag = 1;
}

int VelkSys::AnyKey() {
    for (int code = 32; code <= LastKeyCode; code++) {
        if (!Feed.key[code])
            ignorePress[code] = 0;
        else if (!ignorePress[code])
            return code;
    }
    for (int c = 0; c < PadCount; c++) {
        if (!JoyUsable(c)) continue;
        // Buttons only: a stick resting slightly off centre must not be
        // taken as a press.
        for (int k = 0; k < 50; k++) {
            int code = 500 + 100 * c + k;
            float x = Joy[c][k];
            if (x > -DeadZone && x < DeadZone)
                ignorePress[code] = 0;
            else if ((x > DeadZone || x < -DeadZone) && !ignorePress[code])
                return code;
        }
    }
    return -1;
}

string VelkSys::ButtonName(int code) {
    if (KeyName[32].empty()) InitKeyNames();
    if (code >= 1 && code <= 349) return "[ " + KeyName[code] + " ]";
    int c, k;
    if (PadElement(code, c, k) && JoyUsable(c)) {
        char text[64];
        if (k < 50)
            std::snprintf(text, sizeof text, "Joy %i Button %i", c + 1, k);
        else
            std::snprintf(text, sizeof text, "Joy %i Axis %i", c + 1, k - 50);
        return text;
    }
    return "N/A";
}

void VelkSys::PollRedef() {
    for (int a = 0; a < 16; a++) {
        float v = 0.0f;
        for (int s = 48; s < 64; s++) {
            int code = redef[s][a];
            if (code >= 1 && code <= 499) {
                if (code <= LastKeyCode && Feed.key[code]) v = 1.0f;
                continue;
            }
            int c, k;
            if (!PadElement(code, c, k) || !JoyUsable(c)) continue;
            float x = Joy[c][k];
            if ((x > DeadZone || x < -DeadZone) && Magnitude(x) > Magnitude(v)) v = x;
        }
        // The sticks feed the direction actions whatever the bindings:
        // left stick for 0..3, right stick for 4..7.
        if (a < 8) {
            int ax = a < 4 ? 50 : 52;  // horizontal axis; the vertical follows it
            for (int c = 0; c < PadCount; c++) {
                if (!JoyUsable(c)) continue;
                float x = Joy[c][ax], y = Joy[c][ax + 1];
                if (x <= DeadZone && x >= -DeadZone && y <= DeadZone && y >= -DeadZone) continue;
                float push;
                switch (a % 4) {
                    case 0: push = -y; break;  // up
                    case 1: push = x; break;   // right
                    case 2: push = y; break;   // down
                    default: push = -x; break; // left
                }
                if (push > v) v = push;
            }
        }
        ActionValue[a] = v;
    }
}
