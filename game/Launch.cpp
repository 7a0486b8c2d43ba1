#include "MyGame.h"

#include <cstring>
#include <string>

MyGame ThisGame;

void MyGame::Launch(const char* path) {
    // The base directory is everything before the last separator of the
    // program's path, so the game finds Data/558 and writes its files beside
    // the executable wherever it was started from.
    std::string p = path ? path : ".";
    std::strcpy(home, ".");
    size_t cut = p.find_last_of("\\/");
    if (cut != std::string::npos) {
        std::string dir = p.substr(0, cut);
        std::strncpy(home, dir.c_str(), sizeof home - 1);
        home[sizeof home - 1] = 0;
    }
    Debuglog("Tiny Quellor: the window and the loop are not built yet.");
}
