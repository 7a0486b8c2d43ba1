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

    // ---- Game state (State.cpp) ----

    // ---- Level building (Level.cpp) ----

    // ---- Play (Play.cpp) ----

    // ---- Particles and score numbers (Particles.cpp) ----

    // ---- Game flow (Flow.cpp) ----

    // ---- Save files (SaveFiles.cpp) ----

    // ---- Menus (Menus.cpp) ----

    // ---- Options (Options.cpp) ----

    // ---- Key redefinition (Redefine.cpp) ----
    void KeyDefaults();

    // ---- Player name and scoreboards (Scoreboards.cpp) ----

    // ---- Online scores (OnlineScores.cpp) ----

    // ---- Credits (Credits.cpp) ----
};

extern MyGame ThisGame;
