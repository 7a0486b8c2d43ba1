#include <cmath>
#include <cstring>
#include <string>

#include "MyGame.h"

MyGame ThisGame;

namespace {
// Degree sine with 0 pointing up, as everywhere in the framework.
float DegSin(float deg) { return static_cast<float>(std::sin(deg * 0.0174532925)); }
}  // namespace

void Heartbeat() { ThisGame.KeepAlive(); }

void MyGame::Launch(const char* path) {
    // The base directory is everything before the last separator of the
    // program's path, so the game finds Data/558 and writes its files beside
    // the executable wherever it was started from. A path longer than home
    // holds is cut: the assets are then not found, nothing overflows.
    std::string p = path ? path : ".";
    std::strcpy(home, ".");
    size_t cut = p.find_last_of("\\/");
    if (cut != std::string::npos) {
        std::string dir = p.substr(0, cut);
        std::strncpy(home, dir.c_str(), sizeof home - 1);
        home[sizeof home - 1] = 0;
    }
    Begin(558, "Tiny Quellor");
    GameVersion = 1;
    Smooth(0);
    LoadTo = 1;
    NextUpdate = 0;
    NextRender = 0;
    GameLoop();
}

void MyGame::GameLoop() {
    GameBreak = 0;
    while (GameBreak == 0) KeepAlive();
    Terminate();
}

void MyGame::KeepAlive() {
    if (Active == 1) {
        if (Mills() >= NextUpdate) {
            NextUpdate = Mills() + 16;
            Update();
        }
        if (Mills() < NextUpdate - 10000) {  // the clock went back by more than 10 s
            NextUpdate = Mills() + 16;
            Update();
        }
        if (Mills() >= NextRender) {
            NextRender = Mills() + 16;
            Render();
        }
        if (Mills() < NextRender - 10000) {
            NextRender = Mills() + 16;
            Render();
        }
        // Nothing is due before the earlier of the two: sleep until then
        // instead of spinning a core. The schedule itself is untouched; a
        // clock that went back is re-armed by the next pass, so one sleep
        // never exceeds the 16 ms pace.
        int now = Mills();
        int wait = (NextUpdate < NextRender ? NextUpdate : NextRender) - now;
        if (wait > 16) wait = 16;
        if (wait > 0) Rest(wait);
        return;
    }
    // Without the focus: poll and redraw every 150 ms, sleeping in between.
    if (Mills() > NextUpdate) NextUpdate += 150;
    if (Mills() < NextUpdate - 10000) NextUpdate = Mills() + 150;
    if (Mills() > NextRender) {
        NextRender += 150;
        Render();
    }
    if (Mills() < NextRender - 10000) {
        NextRender = Mills() + 150;
        Render();
    }
    Rest(150);
}

void MyGame::Update() {
    PrevUpdateTick = UpdateTick;
    UpdateTick = Mills();
    float e = static_cast<float>(UpdateTick - PrevUpdateTick);
    if (e < 5) e = 5;
    if (e > 128) e = 128;
    FrameScale = static_cast<float>(e / 16.666666666666668);
    ResetDraw();
    if (LoadTo > 0) Loader();
    else LoopTarget();
    BufferGame();
}

void MyGame::Render() { RenderGame(vscrWide, vscrHigh); }

void MyGame::Loader() {
    // Steps with an action count as work done even where that action lives
    // elsewhere, so the loader keeps its length of 70 updates.
    int did = 0;
    int step = LoadTo;
    if (step == 1 || step == 2 || step == 3 || step == 4) did = 1;
    if (step >= 43 && step <= 52) did = 1;
    if (step == 60) did = 1;
    if (step >= 61 && step <= 69) did = 1;
    LoadTo += 1;
    LoadingScreen();
    if (LoadTo > 60 && did == 0) LoadTo = 0;
}

void MyGame::LoadingScreen() {
    int s = LoadTo;
    CLS(40, 0, 80);
    CLSGradient(40, 0, 80, 1, 80, 0, 40, 1);
    ResetDraw();
    if (s > 5) {
        int frame = 0;
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 25; ++c, ++frame) {
                float a = static_cast<float>(s * 6 - (r + c));
                float k = DegSin(a);
                if (k < 0.5f) k = 0;
                if (a > 135) k = 0.5f;
                if (k >= 0.5f) {
                    SetSize(k);
                    (void)frame;
                }
            }
        }
    }
    SetBlend(1);
    ResetDraw();
    Alpha(1.5f - s / 60.0f);
}
