// Input queries: the tick's input step and everything the game asks about
// pointers and controllers. All answers come from the tables the poll
// filled, so every query of one update sees the same state.
#include <cstdio>
#include <ctime>

#include "CoreGlobals.h"
#include "VelkCodes.h"
#include "Images.h"
#include "Input.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

constexpr int PointerCount = 10;

bool PointerIndex(int i) { return i >= 0 && i < PointerCount; }

// A pointer that has never been placed sits at (0, 0) and must not hit
// anything in the top-left corner.
bool PointerPresent(int i) { return ASys.Touch[i][PointerSlot::X] > 0 || ASys.Touch[i][PointerSlot::Y] > 0; }

// Edge latch for a hot key: flips the mode once per press.
void ToggleOnPress(int held, int& latch, int& mode) {
    if (held == 0) latch = 0;
    if (held == 1 && latch == 0) {
        latch = 1;
        mode = 1 - mode;
    }
}

}  // namespace

void VelkCore::PollInput(int invertY) {
    FakeMills += 16;
    UpdateCountLive += 1;
    long long now = Mills();
    if (now - UpdateSec >= 1000 || now - UpdateSec <= -1000) {
        UpdateSec = (int)now;
        UpdateCount = UpdateCountLive;
        UpdateCountLive = 0;
    }

    ASys.PollInputB(invertY);

    ToggleOnPress(ASys.Keyv[InputSlot::DebugKey], DebugToggle, DebugMode);
    ToggleOnPress(ASys.Keyv[InputSlot::ScreenshotModeKey], ScreenshotToggle, ScreenshotMode);
    if (ASys.Keyv[InputSlot::Quit] == 1) GameBreak = 1;
    Active = ASys.Keyv[InputSlot::Focus];

    // Name of a screenshot taken in this tick: the date-time stamp sorts by
    // time. Formatted straight into the fixed buffer, so the poll allocates
    // nothing. A name that does not fit is left empty rather than cut: a cut
    // path could name some other file or directory.
    std::time_t clock = std::time(nullptr);
    std::tm t = {};
    localtime_r(&clock, &t);
    int n = std::snprintf(ASys.ScreenshotName, sizeof ASys.ScreenshotName,
                          "%s/Screenshot_%i_%i-%02i-%02i_%02i-%02i-%02i.png",
                          savedir[0] ? savedir : home, GameNum,
                          t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    if (n < 0 || n >= (int)sizeof ASys.ScreenshotName) ASys.ScreenshotName[0] = 0;
}

float VelkCore::MouseX() { return MouseX(0); }
float VelkCore::MouseY() { return MouseY(0); }
float VelkCore::MouseX(int i) { return PointerIndex(i) ? ASys.Touch[i][PointerSlot::X] : 0; }
float VelkCore::MouseY(int i) { return PointerIndex(i) ? ASys.Touch[i][PointerSlot::Y] : 0; }

int VelkCore::MouseDown() { return MouseDown(0); }
int VelkCore::MouseDown(int i) { return PointerIndex(i) && ASys.Touch[i][PointerSlot::Primary] > 0 ? 1 : 0; }
int VelkCore::MouseDown_Alt() { return MouseDown_Alt(0); }
int VelkCore::MouseDown_Alt(int i) { return PointerIndex(i) && ASys.Touch[i][PointerSlot::Secondary] > 0 ? 1 : 0; }
int VelkCore::MouseHeld() { return MouseHeld(0); }
int VelkCore::MouseHeld(int i) { return PointerIndex(i) ? (int)ASys.Touch[i][PointerSlot::Held] : 0; }

int VelkCore::mdall() {
    for (int i = 0; i < PointerCount; i++)
        if (ASys.Touch[i][PointerSlot::Primary] > 0) return 1;
    return 0;
}

int VelkCore::MouseIn(float x, float y, float w, float h) {
    for (int i = 0; i < PointerCount; i++) {
        if (!PointerPresent(i)) continue;
        float px = ASys.Touch[i][PointerSlot::X], py = ASys.Touch[i][PointerSlot::Y];
        if (px >= x && px <= x + w && py >= y && py <= y + h) return i + 1;
    }
    return 0;
}

int VelkCore::MouseIn_Centered(float cx, float cy, float w, float h) {
    return MouseIn(cx - w / 2, cy - h / 2, w, h);
}

int VelkCore::MouseIn_Radius(float cx, float cy, float r) {
    for (int i = 0; i < PointerCount; i++) {
        if (!PointerPresent(i)) continue;
        float dx = ASys.Touch[i][PointerSlot::X] - cx, dy = ASys.Touch[i][PointerSlot::Y] - cy;
        if (dx * dx + dy * dy <= r * r) return i + 1;
    }
    return 0;
}

int VelkCore::Button(int image, float x, float y, int frame) {
    if (image < 0 || image > kLastImageSlot) return 0;
    DrawImg(image, x, y, frame);
    // The hit square is the frame as drawn: the size factor times the cell
    // the image was cut into. (The texture side would be far too big for a
    // sheet, whose texture holds every frame.)
    float side = ViewScale * ASys.DrawSet[DrawState::SizeX] * ASys.iFramesSquare[image];
    int p = MouseIn(x - side / 2, y - side / 2, side, side);
    if (p > 0 && ASys.Touch[p - 1][PointerSlot::Primary] > 0) return p;
    return 0;
}

void VelkCore::BumpCursor() { ASys.BumpCursorSys(); }

int VelkCore::JoyDown(int b) { return JoyDown(b, 0); }
int VelkCore::JoyDown(int b, int c) {
    if (b < 0 || b >= kPadAxis || !ASys.JoyUsable(c)) return 0;  // buttons only
    return ASys.Joy[c][b] > 0.5f ? 1 : 0;
}

float VelkCore::JoyAxis(int a) { return JoyAxis(a, 0); }
float VelkCore::JoyAxis(int a, int c) {
    // Axes run from kPadAxis up to the flags at kPadEngaged.
    if (a < 0 || a >= kPadEngaged - kPadAxis || !ASys.JoyUsable(c)) return 0.0f;
    return ASys.Joy[c][kPadAxis + a];
}

float VelkCore::StickX() {
    float sum = 0;
    for (int c = 0; c < PadCount; c++)
        if (ASys.JoyUsable(c)) sum += ASys.Joy[c][kPadAxis + 0];  // left stick, horizontal
    return sum;
}

float VelkCore::StickY() {
    float sum = 0;
    for (int c = 0; c < PadCount; c++)
        if (ASys.JoyUsable(c)) sum += ASys.Joy[c][kPadAxis + 1];  // left stick, vertical
    return sum;
}
