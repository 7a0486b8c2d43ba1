// MyGame: Tiny Quellor itself, built on the framework core. One global
// instance, ThisGame, lives from before main until process exit.
//
// Members are grouped by concern; each group's code lives in the source file
// of the same name in this folder.
#pragma once

#include "VelkCore.h"

class MyGame : public VelkCore {
public:
    // ---- Launch and loop (Launch.cpp) ----
    void Launch(const char* path);
    // home = the program path up to its last "/" or "\\", or "." without one.
    void SetHome(const char* path);
    int LastMouseDown = 0;
    int PrevUpdateTick = 0;
    int UpdateTick = 0;
    float FrameScale = 0;       // this update's elapsed time in 60 Hz frames
    float vscrWide = 0;         // virtual screen size written back by each render
    float vscrHigh = 0;
    void GameLoop();
    void KeepAlive();
    void Update();
    void Render();
    void Loader();
    void LoadingScreen();

    // ---- Game state (State.cpp) ----

    // ---- Level building (Level.cpp) ----

    // ---- Play (Play.cpp) ----

    // ---- Particles and score numbers (Particles.cpp) ----

    // ---- Game flow (Flow.cpp) ----
    void LoopTarget();

    // ---- Save files (SaveFiles.cpp) ----

    // ---- Menus (Menus.cpp) ----

    // ---- Options (Options.cpp) ----

    // ---- Key redefinition (Redefine.cpp) ----

    // ---- Player name and scoreboards (Scoreboards.cpp) ----

    // ---- Online scores (OnlineScores.cpp) ----

    // ---- Credits (Credits.cpp) ----
};

extern MyGame ThisGame;

// One pass of the main loop on ThisGame, for code that must keep the
// window alive while it works.
void Heartbeat();
