// The credits: a list of lines rolling upwards over the front-end backdrop
// and a moving pattern of coloured lines. Around the screen's centre the
// list passes through a lens: near the centre a line moves at the roll
// speed, farther out faster and faster, and it fades out above and below.
#include <cmath>

#include "MyGame.h"

namespace {

// Actions that close the screen: Start, Back/Select, Button 1, Button 2.
constexpr int kCloseActions[4] = {Action::Start, Action::BackSelect, Action::Button1, Action::Button2};

constexpr float kLineStep = 36;  // pixels between lines

// The default lines: who made the game and what it is made with. Headings,
// names and separators are drawn alike; the order and the empty lines give
// the list its shape.
const char* const kDefaultCredits[] = {
    "Tiny Quellor",
    "",
    "A game by",
    "The Tiny Quellor team",
    "",
    "Made on and for",
    "desktop Linux",
    "-=-=-",

    "Coded In",
    "C++17",
    "",
    "Mostly by",
    "The Tiny Quellor team",
    "using",
    "GLFW and OpenGL",
    "and",
    "OpenAL Soft",
    "built with",
    "CMake and Ninja",
    "tested with",
    "GoogleTest",
    "measured with",
    "Google Benchmark",
    "-=-=-",

    "Graphics",
    "Pixel by pixel by",
    "The Tiny Quellor team",
    "created with",
    "our own asset generator",
    "written in C++",
    "PNG files by",
    "lodepng",
    "-=-=-",

    "Font",
    "Entplain",
    "",
    "Created with",
    "hand-drawn glyph maps",
    "by",
    "The Tiny Quellor team",
    "-=-=-",

    "Audio",
    "Sound effects",
    "synthesised by",
    "our own asset generator",
    "and played through",
    "OpenAL Soft",
    "-=-=-",

    "Music",
    "Decision",
    "Composed note by note",
    "in C++",
    "Encoded with",
    "libvorbis",
    "Streamed with",
    "stb_vorbis",
    "-=-=-",

    "Special Thanks",
    "The GLFW developers",
    "The Mesa and OpenAL Soft",
    "developers",
    "libmicrohttpd and SQLite",
    "for the score server",
    "Debian",
    "for everything else",
    "",
    "and",
    "You",
    "for playing",
    "",
    "Thank you!",
    "-=-=-",
};

}  // namespace

void MyGame::AddCredits(string line) {
    // A full table drops the line rather than overwrite the last one.
    if (CreditCount < CreditMax - 1) {
        CreditCount += 1;
        CreditText[CreditCount] = line;
    }
    CreditScroll = 0;
    CreditPhase = 0;
}

void MyGame::AddDefaultCredits() {
    CreditCount = -1;
    for (const char* line : kDefaultCredits) AddCredits(line);
}

void MyGame::Credits() {
    const float W = vscrWide, H = vscrHigh;
    AddPlatBG();
    ResetDraw();

    // Closing. The screen was opened through LockKeys, so whatever opened it
    // must be let go first. Return and Escape re-arm with the rest, so that
    // neither closes the screen straight away when it is bound elsewhere.
    bool anyHeld = PlayKey(InputSlot::Confirm) || PlayKey(InputSlot::Cancel), anyDown = anyHeld;
    bool allUp = !anyHeld;
    for (int a : kCloseActions) {
        if (Joy(a) >= kReleased) allUp = false;
        if (Joy(a) > kPressed) anyDown = true;
    }
    if (allUp) KeyLock[Lock::BackSelect] = 0;
    bool close = anyDown && KeyLock[Lock::BackSelect] == 0;
    for (int k = 0; k < 10; ++k) {
        if (!MouseDown(k)) KeyLockB[k + 1] = 0;
        else if (KeyLockB[k + 1] == 0) close = true;
    }
    if (close) {
        // The roll position stays: the list resumes where it was left.
        Overlay = Screen::None;
        LockKeys();
        PlaySFX(Sfx::Confirm);
    }

    // Roll; a direction held rolls three times as fast.
    CreditScroll -= 0.75f;
    if (Joy(Action::Up) > kPressed || Joy(Action::Right) > kPressed || Joy(Action::Down) > kPressed || Joy(Action::Left) > kPressed) CreditScroll -= 1.5f;
    if (CreditScroll < -(8 + CreditCount) * kLineStep) CreditScroll = 0;

    // The line pattern.
    SetSize(1.4f);
    CreditPhase += 10;
    Thick(2);
    for (int i = 0; i <= 78; i += 2) {
        const float t1 = 30.0f * i + CreditPhase, t2 = 60.0f * i + CreditPhase;
        InkRot(5.0f * i);
        Line(W / 2 + (W + 64) / 2 * Sin(0.025f * t1), H / 2 + (H + 64) / 2 * Cos(0.04f * t1),
             W / 2 + (W + 64) / 2 * Sin(0.05f * t2), H / 2 + (H + 64) / 2 * Cos(0.0325f * t2));
    }

    // The lines, in the list's own coordinate: 0 is the screen's centre.
    for (int i = 0; i <= CreditCount; ++i) {
        const float y = (i + 4) * kLineStep + CreditScroll;
        float alpha = 3 - 0.0225f * std::fabs(y);
        if (alpha > 1) alpha = 1;
        if (alpha <= 0) continue;
        float k = std::fabs(0.01f * y);
        if (k < 0.5f) k = 0.5f;
        const float drawnY = 2 * k * y + H / 2;
        SetGradient(190 + 150 * Sin(20.0f * i), 190 + 150 * Sin(120 + 20.0f * i), 190 + 150 * Sin(240 + 20.0f * i),
                    alpha, 255 + 150 * Sin(30.0f * i), 255 + 150 * Sin(120 + 30.0f * i),
                    255 + 150 * Sin(240 + 30.0f * i), alpha);
        Text(W / 2, drawnY, CreditText[i], 1, 1);
    }

    ResetDraw();
    SetSize(0.75f);
    Text(W - 24, 24, fstr("Plays %i", Settings[Setting::GamesStarted]), 2);
    Text(W - 24, H - 48, fstr("Real %ix%i", RealW, RealH), 2);
    Text(W - 24, H - 24, fstr("Virtual %ix%i", static_cast<int>(W), static_cast<int>(H)), 2);
}
