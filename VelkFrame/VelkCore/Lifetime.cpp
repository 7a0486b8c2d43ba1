// The framework's start and end: Begin, Terminate, the title and the folder the player's files go to.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CoreGlobals.h"
#include "FrameLog.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

void VelkCore::Begin(int gameNumber, string title) {
    LogWrite("\n-=-=-=-=-=-=-=-=-\n");
    LogWrite("VelkFrame - v0.95\n");
    // First, so that the log's clock starts with the program.
    FrameLogOpen();
    FramePresentedMs = 0;
    FrameUpdateMs = 0;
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
    FindSaveDir();
    Debuglog(fstr("Player files go to %s", savedir));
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
    FrameLogClose();
    int t = Mills() / 1000;
    LogWrite(ASys.fstrSys("Runtime : %d:%02d\n", t / 60, t % 60));
    LogWrite("Farewell happy gamer\n");
    LogWrite("-=-=-=-=-=-=-=-=-\n\n");
}

string VelkCore::GetTitle() { return GameTitle; }

string VelkCore::FolderName(const string& title) {
    string name;
    bool gap = false;
    for (unsigned char c : title) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            if (gap && !name.empty()) name += '-';
            name += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

void VelkCore::FindSaveDir() {
    const string game = home[0] ? string(home) : string(".");
    string folder = FolderName(GameTitle);
    if (folder.empty()) folder = "velkframe-" + std::to_string(GameNum);
    string dir = ASys.PlayerFilesDir_Sys(game.c_str(), folder.c_str());
    // A place whose paths would not fit keeps the files in the game's folder
    // rather than in a cut name that could be some other directory.
    if (dir.size() >= sizeof savedir || dir.size() >= sizeof ASys.PlayerDir) dir = game;
    std::memset(savedir, 0, sizeof savedir);
    std::strncpy(savedir, dir.c_str(), sizeof savedir - 1);
    // Only a folder apart from the game's own is ever created.
    std::memset(ASys.PlayerDir, 0, sizeof ASys.PlayerDir);
    if (dir != game) std::strncpy(ASys.PlayerDir, dir.c_str(), sizeof ASys.PlayerDir - 1);
}
