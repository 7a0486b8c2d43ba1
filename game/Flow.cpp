#include "MyGame.h"

// Until the game's screens exist, the loop shows a plain screen.
void MyGame::LoopTarget() { CLS(16, 16, 24); }
