// The 16 redefinable actions: the binding table, its update rule, the value
// of every action per tick, capture of the next pressed input, and the names
// shown for keys and controller elements.
//
// Input codes: 1..499 keyboard (GLFW key code), 500 + 100 x controller +
// element for controllers 0..3 (element 0..49 a button, 50..97 an axis).
// The table comes back from the settings file, which may be damaged or
// edited, so every code is range-checked before it indexes anything.
#include <GLFW/glfw3.h>

#include <cstdio>

#include "Input.h"
#include "VelkSys.h"

std::string KeyName[KeyCodeCount];

namespace {

constexpr float DeadZone = 0.25f;
constexpr int LastKeyCode = GLFW_KEY_LAST;  // Menu, the highest code GLFW reports

// Splits a controller code; false when it names no controller element that
// exists in the tables.
bool PadElement(int code, int& c, int& k) {
    if (code < kPadCodeBase || code >= PadCode(PadCount, 0)) return false;
    c = (code - kPadCodeBase) / kPadCodeSpan;
    k = (code - kPadCodeBase) % kPadCodeSpan;
    return k < kPadEngaged;
}

float Magnitude(float v) { return v < 0 ? -v : v; }

}  // namespace

void VelkSys::InitKeyNames() {
    for (int i = 0; i < KeyCodeCount; i++) KeyName[i] = "???";
    KeyName[GLFW_KEY_SPACE] = "Space";
    // The printable keys' codes are their characters.
    for (int code : {GLFW_KEY_APOSTROPHE, GLFW_KEY_COMMA, GLFW_KEY_MINUS, GLFW_KEY_PERIOD, GLFW_KEY_SLASH,
                     GLFW_KEY_SEMICOLON, GLFW_KEY_EQUAL, GLFW_KEY_LEFT_BRACKET, GLFW_KEY_BACKSLASH,
                     GLFW_KEY_RIGHT_BRACKET, GLFW_KEY_GRAVE_ACCENT})
        KeyName[code] = std::string(1, (char)code);
    for (int d = 0; d <= 9; d++) KeyName[GLFW_KEY_0 + d] = std::string(1, (char)('0' + d));
    for (int l = 0; l < 26; l++) KeyName[GLFW_KEY_A + l] = std::string(1, (char)('A' + l));
    // The named keys come in runs of consecutive codes, each from its first key.
    const char* fromEscape[] = {"Escape", "Return", "Tab",  "Backspace", "Insert",  "Delete",    "Right",
                                "Left",   "Down",   "Up",   "Page Up",   "Page Down", "Home",    "End"};
    for (int i = 0; i < 14; i++) KeyName[GLFW_KEY_ESCAPE + i] = fromEscape[i];
    const char* fromCapsLock[] = {"Caps Lock", "Scroll Lock", "Num Lock", "Print Screen", "Pause"};
    for (int i = 0; i < 5; i++) KeyName[GLFW_KEY_CAPS_LOCK + i] = fromCapsLock[i];
    for (int i = 0; i < 25; i++) KeyName[GLFW_KEY_F1 + i] = "F" + std::to_string(i + 1);
    for (int i = 0; i < 10; i++) KeyName[GLFW_KEY_KP_0 + i] = "Num " + std::to_string(i);
    const char* fromNumPoint[] = {"Num .", "Num /", "Num *", "Num -", "Num +", "Num Enter", "Num ="};
    for (int i = 0; i < 7; i++) KeyName[GLFW_KEY_KP_DECIMAL + i] = fromNumPoint[i];
    const char* fromLeftShift[] = {"Left Shift",  "Left Ctrl",  "Left Alt",  "Left Super", "Right Shift",
                                   "Right Ctrl", "Right Alt", "Right Super", "Menu"};
    for (int i = 0; i < 9; i++) KeyName[GLFW_KEY_LEFT_SHIFT + i] = fromLeftShift[i];
    // The two "world" keys of some layouts have no name of their own.
    KeyName[GLFW_KEY_WORLD_1] = "???";
    KeyName[GLFW_KEY_WORLD_2] = "???";
}

void VelkSys::DefineKey(int action, int code) {
    if (action < 0 || action >= Action::Count) return;
    // A code acts for one action only: take it away from wherever it was.
    for (int s = 0; s < kBindingSlots; s++)
        for (int a = 0; a < Action::Count; a++)
            if (redef[s][a] == code) redef[s][a] = 0;
    // Age the action's bindings by one slot; the oldest falls off at
    // kFirstBinding. An action keeps one binding per controller, so the
    // previous binding of the new code's controller is dropped on the way.
    for (int s = kFirstBinding; s < kNewestBinding; s++) {
        int moved = redef[s + 1][action];
        if (code >= kPadCodeBase && moved / kPadCodeSpan == code / kPadCodeSpan) moved = 0;
        redef[s][action] = moved;
    }
    redef[kNewestBinding][action] = code;
}

void VelkSys::ClearKeys() {
    for (int s = 0; s < kBindingSlots; s++)
        for (int a = 0; a < Action::Count; a++) redef[s][a] = 0;
}

void VelkSys::LockAll() {
    for (int& flag : ignorePress) flag = 1;
}

int VelkSys::AnyKey() {
    for (int code = GLFW_KEY_SPACE; code <= LastKeyCode; code++) {
        if (!Feed.key[code])
            ignorePress[code] = 0;
        else if (!ignorePress[code])
            return code;
    }
    for (int c = 0; c < PadCount; c++) {
        if (!JoyUsable(c)) continue;
        // Buttons only: a stick resting slightly off centre must not be
        // taken as a press.
        for (int k = 0; k < kPadAxis; k++) {
            int code = PadCode(c, k);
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
    if (KeyName[GLFW_KEY_SPACE].empty()) InitKeyNames();
    if (code >= 1 && code < KeyCodeCount) return "[ " + KeyName[code] + " ]";
    int c, k;
    if (PadElement(code, c, k) && JoyUsable(c)) {
        char text[64];
        if (k < kPadAxis)
            std::snprintf(text, sizeof text, "Joy %i Button %i", c + 1, k);
        else
            std::snprintf(text, sizeof text, "Joy %i Axis %i", c + 1, k - kPadAxis);
        return text;
    }
    return "N/A";
}

void VelkSys::PollRedef() {
    for (int a = 0; a < Action::Count; a++) {
        float v = 0.0f;
        for (int s = kFirstBinding; s < kBindingSlots; s++) {
            int code = redef[s][a];
            if (code >= 1 && code < kPadCodeBase) {  // a keyboard code
                if (code <= LastKeyCode && Feed.key[code]) v = 1.0f;
                continue;
            }
            int c, k;
            if (!PadElement(code, c, k) || !JoyUsable(c)) continue;
            float x = Joy[c][k];
            if ((x > DeadZone || x < -DeadZone) && Magnitude(x) > Magnitude(v)) v = x;
        }
        // The sticks feed the direction actions whatever the bindings:
        // left stick (axes 0, 1) for Up..Left, right stick (axes 2, 3) for
        // Stick2Up..Stick2Left.
        if (a <= Action::Stick2Left) {
            // horizontal axis; the vertical follows it
            int ax = a <= Action::Left ? kPadAxis + 0 : kPadAxis + 2;
            for (int c = 0; c < PadCount; c++) {
                if (!JoyUsable(c)) continue;
                float x = Joy[c][ax], y = Joy[c][ax + 1];
                if (x <= DeadZone && x >= -DeadZone && y <= DeadZone && y >= -DeadZone) continue;
                float push;
                // Both sets run up, right, down, left.
                switch (a % 4) {
                    case Action::Up: push = -y; break;
                    case Action::Right: push = x; break;
                    case Action::Down: push = y; break;
                    default: push = -x; break;  // Action::Left
                }
                if (push > v) v = push;
            }
        }
        ActionValue[a] = v;
    }
}
