// The options screen: a vertically scrolling list of setting rows under
// section headings, rebuilt from scratch in every update. Each call that adds
// a row draws it, tests it for pointer and key input and moves the layout on,
// so the list needs no state beyond the cursor, the scroll and the locks.
//
// Rows are sliders over 0..max, two-state toggles, or action rows that open
// another screen or run a command. Their values are entries of the settings
// block; whichever way the screen is left, the settings are saved.
//
// Locks used here: KeyLock[Lock::UpDown] Up/Down, KeyLock[Lock::LeftRight] Left/Right, KeyLock[Lock::Activate]
// activation (-1 while the list is being dragged), KeyLock[Lock::BackSelect] Back/Select,
// KeyLock[Lock::Cancel] Escape, KeyLockB[t] pointer t.
#include <cmath>

#include "MyGame.h"

namespace {

// Actions and fixed slots read by this screen.

// Settings entries the rows change.
constexpr int kSfxVolume = 0, kMusicVolume = 1, kInvertY = 10, kOverscan = 20, kDebugStats = 22,
              kLessMotion = 23;

constexpr int kRowStep = 86;    // pixels a row takes in the layout
constexpr int kLabelStep = 28;  // a heading takes twice this

}  // namespace

void MyGame::CloseOptions(bool always) {
    Overlay = 0;
    LockKeys();
    Save();
    // Only a name recorded on the way in can have changed.
    bool renamed = !NameAtOptionsOpen.empty() && ShowName() != NameAtOptionsOpen;
    if (always || renamed) SendScores(0);
}

void MyGame::Options() {
    AddPlatBG();
    ResetDraw();
    OptY = 64;
    OptCount = 0;
    OptionsList();
    ResetDraw();
    // Corner marks, so that the overscan can be set until they just show.
    Rect(0, 0, 8, 8);
    Rect(0, vscrHigh, 8, 8);
    Rect(vscrWide, 0, 8, 8);
    Rect(vscrWide, vscrHigh, 8, 8);

    if (Joy(Action::Up) < 0.3f && Joy(Action::Down) < 0.3f) KeyLock[Lock::UpDown] = 0;
    if (Joy(Action::Right) < 0.3f && Joy(Action::Left) < 0.3f) KeyLock[Lock::LeftRight] = 0;
    if (Joy(Action::Up) > 0.5f && KeyLock[Lock::UpDown] == 0) {
        KeyLock[Lock::UpDown] = 1;
        OptCursor -= 1;
        PlaySFX(Sfx::Cursor, 1.5f);
    }
    if (Joy(Action::Down) > 0.5f && KeyLock[Lock::UpDown] == 0) {
        KeyLock[Lock::UpDown] = 1;
        OptCursor += 1;
        PlaySFX(Sfx::Cursor, 1.5f);
    }
    // No wrap: the ends stay where they are.
    if (OptCursor > OptCount - 1) OptCursor = OptCount - 1;
    if (OptCursor < 0) OptCursor = 0;

    if (Joy(Action::BackSelect) < 0.3f) KeyLock[Lock::BackSelect] = 0;
    if (Joy(Action::BackSelect) > 0.5f && KeyLock[Lock::BackSelect] == 0) {
        PlaySFX(Sfx::Confirm);
        CloseOptions(true);
    }

    for (int t = 1; t <= 10; ++t)
        if (!MouseDown(t - 1)) KeyLockB[t] = 0;

    // A pointer held anywhere a row does not claim drags the list.
    if (LastMouseDown && KeyLock[Lock::Activate] <= 0) {
        if (KeyLock[Lock::Activate] == 0) DragY = static_cast<int>(MouseY());
        KeyLock[Lock::Activate] = -1;
        OptScroll = static_cast<int>(OptScroll + MouseY() - DragY);
        DragY = static_cast<int>(MouseY());
    }
}

void MyGame::OptionsList() {
    // Escape leaves only once it has been let go since the screen opened:
    // the pause menu confirms with Start (Escape by default) and name entry
    // returns here on Escape, and either would otherwise close the options
    // again in the very next update.
    if (!PlayKey(InputSlot::Cancel)) KeyLock[InputSlot::Cancel] = 0;
    else if (KeyLock[InputSlot::Cancel] == 0) CloseOptions();

    if (AddToggleOption(-1, 0, "Back", "Return", "Return") == 1) CloseOptions();

    AddOptionLabel("Sound");
    AddLinearOption(kSfxVolume, 1, "SFX Volume", 10);
    AddLinearOption(kMusicVolume, 2, "Music Volume", 10);

    AddOptionLabel("Player");
    string name = ShowName();
    if (AddToggleOption(-1, 10, "Online Name", name, name) == 1) {
        Overlay = 4;
        LockKeys();
        // The press that opened name entry is still held: it must be let go
        // before it acts there (Return would leave at once, Button 1 would
        // skip the first box), and so must a direction.
        NameButtonLatch = 1;
        NameMoveLatch = 1;
        Save();
        OptCursor = 0;
    }

    AddOptionLabel("Screen");
    if (AddToggleOption(-1, 3, "Fullscreen [F11]", "Switch", "Switch") == 1) {
        FlipFullscreen();
        LockKeys();
        Save();
    }
    AddToggleOption(kLessMotion, 11, "Motion Reduction", "Normal", "Less Motion");
    AddLinearOption(kOverscan, 3, "Overscan", 10);

    AddOptionLabel("Input");
    if (AddToggleOption(-1, 7, "Controller", "Define", "Define") == 1) {
        Overlay = 3;
        // Nothing waits for an input, and the press that opened the screen
        // must be let go before it can act there (it would otherwise start a
        // capture at once). The selection stays where it was left.
        RedefLatch = -1;
        RedefState = 0;
        LockKeys();
        Save();
    }
    AddToggleOption(kInvertY, 8, "Invert Thumbstick Y", "Normal", "Inverted");

    AddOptionLabel("System");
    if (AddToggleOption(kDebugStats, 6, "Debug Stats [F1]", "Off", "On") == 1) DebugMode = Settings[kDebugStats];
}

void MyGame::AddOptionLabel(string text) {
    int y = OptScroll + OptY;
    OptY += kLabelStep;
    if (y >= -127 && y < vscrHigh + 128) {
        ResetDraw();
        SetSize(0.7f);
        Text(static_cast<int>(vscrWide / 2) - 224, y, text, 0);
    }
    OptY += kLabelStep;
}

bool MyGame::OptionRowBegin(int icon, const string& label, float& x, float& y) {
    x = static_cast<float>(static_cast<int>(vscrWide / 2));
    y = static_cast<float>(OptScroll + OptY);
    const bool focused = OptCursor == OptCount;
    const bool visible = y >= -127 && y < vscrHigh + 128;

    // Bring the focused row into view, 16 pixels per update.
    if (focused) {
        if (y < 80) OptScroll += 16;
        else if (y > vscrHigh - 80) OptScroll -= 16;
    }

    if (visible) {
        ResetDraw();
        SetCol(0, 0, 0, 0.5f);
        Rect(x + 1, y + 1, 404, 36);
        Alpha(1);
    }
    // The focused row stands out: lifted up and left off its shadow, larger
    // and brighter. The pointer meets the bar where it is drawn.
    float grow = 0, shade = 0.15f;
    if (focused) {
        x -= 8;
        y -= 8;
        grow = 6;
        shade = 0.35f;
        OptCursorY = static_cast<int>(y);
    }
    if (visible) {
        // Each row takes its hue from its place in the layout.
        InkRot(static_cast<float>(OptY));
        Rect(x, y, 404 + grow, 36 + grow);
        InkRot(static_cast<float>(OptY), 1, shade);
        Rect(x, y, 400, 32);
        SetCol(255, 255, 255, 1);
        DrawImg(Img::Options, x - 182, y, icon);
        SetSize(0.75f);
        Text(x - 196, y - 28, label, 0);
    }

    const int t = MouseIn_Centered(x, y, 400, 32);
    const bool pressed = t > 0 && MouseDown(t - 1);
    // A first tap only focuses the row; it acts on a later tap.
    if (!focused && pressed && KeyLock[Lock::Activate] == 0) {
        KeyLock[Lock::Activate] = 1;
        OptCursor = OptCount;
        PlaySFX(Sfx::Cursor, 1.5f);
    }
    return pressed;
}

void MyGame::OptionRowEnd() {
    if (Joy(Action::Button1) <= 0.5f && !PlayKeyAll(InputSlot::Confirm) && Joy(Action::Button2) < 0.3f && !mdall()) KeyLock[Lock::Activate] = 0;
    OptY += kRowStep;
    OptCount += 1;
}

void MyGame::AddLinearOption(int entry, int icon, string label, int max) {
    const bool visible = OptScroll + OptY >= -127 && OptScroll + OptY < vscrHigh + 128;
    float x, y;
    OptionRowBegin(icon, label, x, y);
    const bool focused = OptCursor == OptCount;
    // A value from a damaged or edited settings file is brought back onto
    // the bar, so that the marks, the mute switch and the keys all work.
    int& v = Settings[entry];
    if (v < 0) v = 0;
    if (v > max) v = max;

    // One mark per value along the bar. On the focused row a pointer on a
    // mark sets that value, also while it is dragged along the bar (the
    // list's drag lock, -1, does not stop it; a key or a focusing tap does).
    const float w = 320.0f / (max + 1);
    for (int k = 0; k <= max; ++k) {
        const float xk = (x - 160) + w + k * w;
        if (visible) {
            ResetDraw();
            Text(xk, y, ".", 1);
            if (v == k) Text(xk, y, "|", 1);
        }
        const int t = MouseIn_Centered(xk, y, w, 32);
        if (t > 0 && MouseDown(t - 1) && focused && KeyLock[Lock::Activate] <= 0 && v != k) {
            v = k;
            PlaySFX(Sfx::Cursor, 1.0f);
        }
    }

    // Confirm is a mute switch: off when on, full when off.
    const bool confirm = Joy(Action::Button1) > 0.5f || PlayKeyAll(InputSlot::Confirm) || Joy(Action::Button2) > 0.5f;
    if (confirm && focused && KeyLock[Lock::Activate] == 0) {
        v = v > 0 ? 0 : max;
        KeyLock[Lock::Activate] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Left) > 0.5f && focused && KeyLock[Lock::LeftRight] == 0 && v > 0) {
        v -= 1;
        KeyLock[Lock::LeftRight] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Right) > 0.5f && focused && KeyLock[Lock::LeftRight] == 0 && v < max) {
        v += 1;
        KeyLock[Lock::LeftRight] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    OptionRowEnd();
}

int MyGame::AddToggleOption(int entry, int icon, string label, string text0, string text1) {
    const bool visible = OptScroll + OptY >= -127 && OptScroll + OptY < vscrHigh + 128;
    float x, y;
    const bool pressed = OptionRowBegin(icon, label, x, y);
    const bool focused = OptCursor == OptCount;
    // Any non-zero stored value counts as the second state.
    const int v = entry >= 0 && Settings[entry] != 0 ? 1 : 0;
    if (visible) {
        ResetDraw();
        SetSize(0.75f);
        Text(x, y, v == 1 ? text1 : text0, 1);
    }

    int result = -1;
    const bool activate =
        Joy(Action::Button1) > 0.5f || PlayKeyAll(InputSlot::Confirm) || Joy(Action::Button2) > 0.5f || pressed;
    if (activate && focused && KeyLock[Lock::Activate] == 0) {
        KeyLock[Lock::Activate] = 1;
        KeyLock[Lock::LeftRight] = 1;
        if (entry >= 0) Settings[entry] = 1 - v;
        PlaySFX(Sfx::Confirm);
        result = 1;
    }
    OptionRowEnd();
    return result;
}
