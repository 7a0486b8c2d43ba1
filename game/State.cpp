// Clearing the game state for a new game, the solid-tile test and the release locks.
#include "MyGame.h"

#include <cstring>

void MyGame::FlushGame() {
    Paused = 0;
    EndState = Ending::None;
    EndTime = 0;
    std::memset(Map, 0, sizeof Map);
    std::memset(Obj, 0, sizeof Obj);
    std::memset(Particles, 0, sizeof Particles);
    ScrollX = ScrollY = 0;
    CamX = CamY = 0;
}

int MyGame::isSolid(int tile) {
    // Rock and ledges block the player; every other value is open space.
    return (tile == 1 || tile == 2) ? 1 : 0;
}

void MyGame::LockKeys() {
    for (int i = 0; i < 100; i++) {
        KeyLock[i] = 1;
        KeyLockB[i] = 1;
    }
}
