#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CoreGlobals.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

void VelkCore::Begin(int gameNumber, string title) {
    std::printf("\n-=-=-=-=-=-=-=-=-\n");
    std::printf("VelkFrame - v0.95\n");
    RenderThread = 0;
    GameStartTime = clock();
    WallClock(&starttick);
    Active = 1;
    GameNum = gameNumber;
    MixJoy = 1;
    DebugToggle = 0;
    DebugMode = 1;
    ScreenshotToggle = 0;
    ScreenshotMode = 0;
    std::memset(GameTitle, 0, sizeof GameTitle);
    std::strncpy(GameTitle, title.c_str(), sizeof GameTitle - 1);
    if (!ASys.SysInit(GameTitle)) {
        // Every later step draws through OpenGL; without a window there is
        // nothing to draw into, so stop here and say why.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: cannot open a window: %s\n", GameTitle,
                     LastWindowError[0] ? LastWindowError : "no reason given by GLFW");
        std::fprintf(stderr, "%s needs a graphical display (is DISPLAY set?).\n", GameTitle);
        std::exit(EXIT_FAILURE);
    }
    SeedRnd();
}

void VelkCore::Terminate() {
    ASys.Close();
    int t = Mills() / 1000;
    std::printf("Runtime : %d:%02d\n", t / 60, t % 60);
    std::printf("Farewell happy gamer\n");
    std::printf("-=-=-=-=-=-=-=-=-\n\n");
    std::fflush(stdout);
}

string VelkCore::GetTitle() { return GameTitle; }
