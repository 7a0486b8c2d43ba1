// Platform-side input globals: the sampled device states the poll works
// from, and the key-name table.
//
// Everything the input poll knows about the devices comes through one
// InputFeed. In the running program the poll refills it from GLFW at the
// start of every tick (ReadFeedGLFW); tests switch FeedFromGLFW off and
// write the states themselves, so all of the polling and binding logic runs
// without a window.
#pragma once

#include <string>

#include "VelkCodes.h"

// Keyboard codes are GLFW key codes, 32 (Space) to 348 (Menu).
constexpr int KeyCodeCount = 350;
constexpr int PadCount = kPads;
// A controller gives us at most this many axes and this many buttons.
constexpr int PadMaxAxes = 45;
constexpr int PadMaxButtons = 45;

struct InputPad {
    int present = 0;
    char name[128] = {};
    int axisCount = 0;
    float axes[PadMaxAxes] = {};
    int buttonCount = 0;
    unsigned char buttons[PadMaxButtons] = {};  // 1 while held
};

struct InputFeed {
    unsigned char key[KeyCodeCount] = {};  // 1 while the key is down
    unsigned char mouse[2] = {};           // left, right button
    double cursorX = 0, cursorY = 0;       // window pixels
    int focused = 0;
    int closeRequested = 0;
    // Primary monitor's video mode; 0 when there is none. Only read from
    // GLFW while Q is held, since only the window presets need it.
    int monitorWide = 0, monitorHigh = 0;
    InputPad pad[PadCount];
};

extern InputFeed Feed;
// 1: every poll refreshes Feed from GLFW first. 0: Feed is left as it is.
extern int FeedFromGLFW;

// Samples every device state into f from GLFW and the game window (the
// window of the current GL context: every window the game opens is made
// current at once). With no window, f reads as all released.
void ReadFeedGLFW(InputFeed& f);
// Moves the system cursor; the feed follows, so the next poll sees it even
// when the feed is not read from GLFW.
void MoveCursorGLFW(double x, double y);

// Display names of the keyboard codes, "???" where a key has none.
extern std::string KeyName[KeyCodeCount];

// Renderer and window state the poll reads or sets, defined with the
// renderer (Render.cpp) and the window code (Window.cpp).
extern float OverscanScaleX, OverscanScaleY;
extern int Wireframe;
extern float ViewScale;
