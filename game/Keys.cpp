// The default key and controller bindings of the 16 actions.
#include "MyGame.h"

// The bindings a new player starts with: arrows, the numeric pad and WASD
// for the directions, two keyboard layouts for the buttons, and the standard
// pad layout (d-pad buttons 10..13, face buttons 0..3, shoulders 4 and 5,
// back 6, start 7) on each of the four controllers. Everything goes through
// SetKey, so the result is what the update rule makes of these entries in
// this order; the table is emptied first so the result never depends on
// what was bound before.
void MyGame::KeyDefaults() {
    struct Defaults {
        int action;
        int keys[5];
        int padButton;
    };
    static const Defaults table[] = {
        {0, {265, 328, 87}, 10},              // Up: Up, Num 8, W
        {1, {262, 326, 68}, 11},              // Right: Right, Num 6, D
        {2, {264, 325, 83}, 12},              // Down: Down, Num 5, S
        {3, {263, 324, 65}, 13},              // Left: Left, Num 4, A
        {8, {256}, 7},                        // Start: Escape
        {9, {259}, 6},                        // Back/Select: Backspace
        {10, {90, 75, 32, 257, 335}, 0},      // Button 1: Z, K, Space, Return, Num Enter
        {11, {88, 76, 341, 345}, 1},          // Button 2: X, L, Ctrl
        {12, {67, 74, 342, 346}, 2},          // Button 3: C, J, Alt
        {13, {86, 73, 340, 344}, 3},          // Button 4: V, I, Shift
        {14, {66, 85}, 4},                    // Left Shoulder: B, U
        {15, {78, 79}, 5},                    // Right Shoulder: N, O
    };
    FlushKeys();
    for (const Defaults& d : table) {
        for (int key : d.keys)
            if (key > 0) SetKey(d.action, key);
        for (int c = 0; c < 4; c++) SetKey(d.action, 500 + 100 * c + d.padButton);
    }
}
