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

constexpr int kRowStep = 86;    // pixels a row takes in the layout
constexpr int kLabelStep = 28;  // a heading takes twice this
constexpr int kListTop = 64;    // the first row's place with the list unscrolled
constexpr int kMaxLevel = 10;   // sliders run from 0 to this
// A row is a 400 x 32 bar over a shadow 4 px larger, with its icon at the
// left end and its label above it.
constexpr float kBarW = 400, kBarH = 32, kShadow = 4;
constexpr float kIconX = -182;                 // the icon's centre from the bar's
constexpr float kLabelX = -196, kLabelY = -28; // the label's start from the bar's centre
constexpr float kHeadingX = -224;              // a heading's start from the middle
constexpr float kLift = 8, kGrow = 6;          // the focused row: lifted up and left, and larger
constexpr float kSliderW = 320;                // the slider's marks share this width
// Rows are drawn only within this margin of the screen (their size and
// the focus lift).
constexpr int kDrawMargin = 128;
// The focused row is scrolled into view while it is within kScrollEdge of
// the top or bottom, kScrollStep pixels an update.
constexpr int kScrollEdge = 80, kScrollStep = 16;
constexpr float kCornerMark = 8;  // the corner marks that overscan is set by
constexpr int kPointers = 10;     // pointers (touches) tracked, 1 to 10

constexpr int kNoEntry = -1;      // a row that changes no settings entry

}  // namespace

// Rows are drawn only where some of them can show.
bool MyGame::RowVisible(int y) { return y > -kDrawMargin && y < vscrHigh + kDrawMargin; }

void MyGame::CloseOptions(bool always) {
    Overlay = Screen::None;
    LockKeys();
    Save();
    // Only a name recorded on the way in can have changed.
    bool renamed = !NameAtOptionsOpen.empty() && ShowName() != NameAtOptionsOpen;
    if (always || renamed) SendScores(0);
}

void MyGame::Options() {
    AddPlatBG();
    ResetDraw();
    OptY = kListTop;
    OptCount = 0;
    OptionsList();
    ResetDraw();
    // Corner marks, so that the overscan can be set until they just show.
    Rect(0, 0, kCornerMark, kCornerMark);
    Rect(0, vscrHigh, kCornerMark, kCornerMark);
    Rect(vscrWide, 0, kCornerMark, kCornerMark);
    Rect(vscrWide, vscrHigh, kCornerMark, kCornerMark);

    if (Joy(Action::Up) < kReleased && Joy(Action::Down) < kReleased) KeyLock[Lock::UpDown] = 0;
    if (Joy(Action::Right) < kReleased && Joy(Action::Left) < kReleased) KeyLock[Lock::LeftRight] = 0;
    if (Joy(Action::Up) > kPressed && KeyLock[Lock::UpDown] == 0) {
        KeyLock[Lock::UpDown] = 1;
        OptCursor -= 1;
        PlaySFX(Sfx::Cursor, 1.5f);
    }
    if (Joy(Action::Down) > kPressed && KeyLock[Lock::UpDown] == 0) {
        KeyLock[Lock::UpDown] = 1;
        OptCursor += 1;
        PlaySFX(Sfx::Cursor, 1.5f);
    }
    // No wrap: the ends stay where they are.
    if (OptCursor > OptCount - 1) OptCursor = OptCount - 1;
    if (OptCursor < 0) OptCursor = 0;

    if (Joy(Action::BackSelect) < kReleased) KeyLock[Lock::BackSelect] = 0;
    if (Joy(Action::BackSelect) > kPressed && KeyLock[Lock::BackSelect] == 0) {
        PlaySFX(Sfx::Confirm);
        CloseOptions(true);
    }

    for (int t = 1; t <= kPointers; ++t)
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

    if (AddToggleOption(kNoEntry, OptionIcon::Back, "Back", "Return", "Return") == 1) CloseOptions();

    AddOptionLabel("Sound");
    AddLinearOption(Setting::SfxVolume, OptionIcon::SfxVolume, "SFX Volume", kMaxLevel);
    AddLinearOption(Setting::MusicVolume, OptionIcon::MusicVolume, "Music Volume", kMaxLevel);

    AddOptionLabel("Player");
    string name = ShowName();
    if (AddToggleOption(kNoEntry, OptionIcon::Name, "Online Name", name, name) == 1) {
        Overlay = Screen::NameEntry;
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
    if (AddToggleOption(kNoEntry, OptionIcon::Screen, "Fullscreen [F11]", "Switch", "Switch") == 1) {
        FlipFullscreen();
        LockKeys();
        Save();
    }
    AddToggleOption(Setting::ReducedMotion, OptionIcon::Motion, "Motion Reduction", "Normal", "Less Motion");
    AddLinearOption(Setting::Overscan, OptionIcon::Screen, "Overscan", kMaxLevel);

    AddOptionLabel("Input");
    if (AddToggleOption(kNoEntry, OptionIcon::Controller, "Controller", "Define", "Define") == 1) {
        Overlay = Screen::Redefine;
        // Nothing waits for an input, and the press that opened the screen
        // must be let go before it can act there (it would otherwise start a
        // capture at once). The selection stays where it was left.
        RedefLatch = -1;
        RedefState = 0;  // browsing
        LockKeys();
        Save();
    }
    AddToggleOption(Setting::InvertY, OptionIcon::InvertY, "Invert Thumbstick Y", "Normal", "Inverted");

    AddOptionLabel("System");
    if (AddToggleOption(Setting::DebugLine, OptionIcon::Debug, "Debug Stats [F1]", "Off", "On") == 1)
        DebugMode = Settings[Setting::DebugLine];
}

void MyGame::AddOptionLabel(string text) {
    int y = OptScroll + OptY;
    OptY += kLabelStep;
    if (RowVisible(y)) {
        ResetDraw();
        SetSize(0.7f);
        Text(static_cast<int>(vscrWide / 2) + kHeadingX, y, text, 0);
    }
    OptY += kLabelStep;
}

bool MyGame::OptionRowBegin(int icon, const string& label, float& x, float& y) {
    x = static_cast<float>(static_cast<int>(vscrWide / 2));
    y = static_cast<float>(OptScroll + OptY);
    const bool focused = OptCursor == OptCount;
    const bool visible = RowVisible(static_cast<int>(y));

    // Bring the focused row into view.
    if (focused) {
        if (y < kScrollEdge) OptScroll += kScrollStep;
        else if (y > vscrHigh - kScrollEdge) OptScroll -= kScrollStep;
    }

    if (visible) {
        ResetDraw();
        SetCol(0, 0, 0, 0.5f);
        Rect(x + 1, y + 1, kBarW + kShadow, kBarH + kShadow);
        Alpha(1);
    }
    // The focused row stands out: lifted up and left off its shadow, larger
    // and brighter. The pointer meets the bar where it is drawn.
    float grow = 0, shade = 0.15f;
    if (focused) {
        x -= kLift;
        y -= kLift;
        grow = kGrow;
        shade = 0.35f;
        OptCursorY = static_cast<int>(y);
    }
    if (visible) {
        // Each row takes its hue from its place in the layout.
        InkRot(static_cast<float>(OptY));
        Rect(x, y, kBarW + kShadow + grow, kBarH + kShadow + grow);
        InkRot(static_cast<float>(OptY), 1, shade);
        Rect(x, y, kBarW, kBarH);
        SetCol(255, 255, 255, 1);
        DrawImg(Img::Options, x + kIconX, y, icon);
        SetSize(0.75f);
        Text(x + kLabelX, y + kLabelY, label, 0);
    }

    const int t = MouseIn_Centered(x, y, kBarW, kBarH);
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
    if (Joy(Action::Button1) <= kPressed && !PlayKeyAll(InputSlot::Confirm) && Joy(Action::Button2) < kReleased && !mdall()) KeyLock[Lock::Activate] = 0;
    OptY += kRowStep;
    OptCount += 1;
}

void MyGame::AddLinearOption(int entry, int icon, string label, int max) {
    const bool visible = RowVisible(OptScroll + OptY);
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
    const float w = kSliderW / (max + 1);
    for (int k = 0; k <= max; ++k) {
        const float xk = (x - kSliderW / 2) + w + k * w;
        if (visible) {
            ResetDraw();
            Text(xk, y, ".", 1);
            if (v == k) Text(xk, y, "|", 1);
        }
        const int t = MouseIn_Centered(xk, y, w, kBarH);
        if (t > 0 && MouseDown(t - 1) && focused && KeyLock[Lock::Activate] <= 0 && v != k) {
            v = k;
            PlaySFX(Sfx::Cursor, 1.0f);
        }
    }

    // Confirm is a mute switch: off when on, full when off.
    const bool confirm = Joy(Action::Button1) > kPressed || PlayKeyAll(InputSlot::Confirm) || Joy(Action::Button2) > kPressed;
    if (confirm && focused && KeyLock[Lock::Activate] == 0) {
        v = v > 0 ? 0 : max;
        KeyLock[Lock::Activate] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Left) > kPressed && focused && KeyLock[Lock::LeftRight] == 0 && v > 0) {
        v -= 1;
        KeyLock[Lock::LeftRight] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Right) > kPressed && focused && KeyLock[Lock::LeftRight] == 0 && v < max) {
        v += 1;
        KeyLock[Lock::LeftRight] = 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    OptionRowEnd();
}

int MyGame::AddToggleOption(int entry, int icon, string label, string text0, string text1) {
    const bool visible = RowVisible(OptScroll + OptY);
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
        Joy(Action::Button1) > kPressed || PlayKeyAll(InputSlot::Confirm) || Joy(Action::Button2) > kPressed || pressed;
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
