// The program's entry: hands its own path to the game's launch.
#include "MyGame.h"

int main(int argc, char** argv) {
    ThisGame.Launch(argc > 0 ? argv[0] : ".");
    return 0;
}
