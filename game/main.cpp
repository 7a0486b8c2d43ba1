#include "MyGame.h"

int main(int argc, char** argv) {
    ThisGame.Launch(argc > 0 ? argv[0] : ".");
    return 0;
}
