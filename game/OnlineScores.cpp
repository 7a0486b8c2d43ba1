#include "MyGame.h"

// Placeholder until the online score exchange is merged: it sends nothing
// and leaves the online table hidden. The real one replaces this file.
void MyGame::SendScores(int /*extra*/) { HasOnlineScores = 0; }
