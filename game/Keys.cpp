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
        int padButton;  // the same button on each of the four controllers
    };
    static const Defaults table[] = {
        {Action::Up, {Key::Up, Key::Num8, Key::W}, PadButton::DpadUp},
        {Action::Right, {Key::Right, Key::Num6, Key::D}, PadButton::DpadRight},
        {Action::Down, {Key::Down, Key::Num5, Key::S}, PadButton::DpadDown},
        {Action::Left, {Key::Left, Key::Num4, Key::A}, PadButton::DpadLeft},
        {Action::Start, {Key::Escape}, PadButton::Start},
        {Action::BackSelect, {Key::Backspace}, PadButton::Back},
        {Action::Button1, {Key::Z, Key::K, Key::Space, Key::Return, Key::NumEnter}, PadButton::Face1},
        {Action::Button2, {Key::X, Key::L, Key::LeftControl, Key::RightControl}, PadButton::Face2},
        {Action::Button3, {Key::C, Key::J, Key::LeftAlt, Key::RightAlt}, PadButton::Face3},
        {Action::Button4, {Key::V, Key::I, Key::LeftShift, Key::RightShift}, PadButton::Face4},
        {Action::LeftShoulder, {Key::B, Key::U}, PadButton::LeftShoulder},
        {Action::RightShoulder, {Key::N, Key::O}, PadButton::RightShoulder},
    };
    FlushKeys();
    for (const Defaults& d : table) {
        for (int key : d.keys)
            if (key > 0) SetKey(d.action, key);
        for (int c = 0; c < kPads; c++) SetKey(d.action, PadCode(c, d.padButton));
    }
}
