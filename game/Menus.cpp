// The title menu: an animated background with the logo, a row of four round
// buttons (credits, quit, start, options) and, after start, the list of the
// three paths beside the highlighted path's scoreboard. Keys, controllers
// and pointers all drive it; a pointer needs two taps, one to highlight and
// one to act.
#include <algorithm>

#include "MyGame.h"

namespace {

// Menu focus values of the title row.
constexpr int kCredits = -2;
constexpr int kQuit = -1;
constexpr int kStart = 0;
constexpr int kOptions = 1;

// The title row: the buttons' centres this far above the bottom edge;
// round buttons of radius 32 (48 focused), the start button 64 (80).
constexpr float kRowAbove = 96;
constexpr float kButtonR = 32, kButtonFocusR = 48, kStartR = 64, kStartFocusR = 80;
constexpr float kPointerReach = 16;  // a pointer this far outside a button still meets it
constexpr float kEdgeButtonX = 52;   // credits and options from their screen edges
constexpr float kQuitX = 160;        // quit left of the middle (but never nearer the edge than 128)
constexpr float kQuitMinX = 128;
constexpr int kPointers = 10;        // pointers (touches) tracked, 1 to 10

// The logo: 1024 x 512, fitted into the width less 32 or into the height
// above the button row (196 px), and 16 px from the top.
constexpr float kLogoW = 1024, kLogoH = 512, kLogoMargin = 16, kLogoSideRoom = 32, kLogoBottomRoom = 196;

// The path list: rows of 256 x 32 bars centred at x 228, the chosen one at
// the list's baseline, 128 px above the bottom edge; on a tall screen
// (portrait) larger and higher, 180 px above.
constexpr float kListX = 228, kBarW = 256, kBarH = 32;
constexpr float kRowSpacing = 46, kTallRowSpacing = 58;
constexpr float kBaseAbove = 128, kTallBaseAbove = 180, kTallLift = 64;
constexpr float kArrowX = 116;                   // the triangle before each bar
constexpr float kTextX = 100, kChosenTextX = 132;
// Rows fade out from 1.2 spacings away from the baseline and are gone at 2.4.
constexpr float kFadeFrom = 1.2f, kGoneAt = 2.4f;
constexpr float kNoteAbove = 2.8f;               // the chosen path's note, in spacings above the baseline
// Hues of the three paths' rows; rows beyond them step on by 50.
constexpr float kPathHue[3] = {220, 120, 0};
// A held direction repeats after 24, 18, 12, 6 updates, then every 3.
constexpr int kRepeatFirst = 24, kRepeatStep = 6, kRepeatFastest = 3;
constexpr float kBackButton = 32;                // the back icon's centre from the top left, 64 x 64

}  // namespace

void MyGame::DoMenu() {
    Menu_Background();
    float extra = Settings[Setting::ReducedMotion] == 1 ? 5.0f : 0.0f;  // reduced motion: no zoom animation
    if (MenuState == MenuPage::Buttons) {
        MenuZoom -= 0.1f + extra;
        Menu_Start();
        ResetScoreboardDisplay();
    } else if (MenuState == MenuPage::Paths) {
        MenuZoom += 0.1f + extra;
        Menu_Default("Path A|Path B|Random", "For learning the ropes|Just right|When you feel like a challenge");
        DisplayScoreboard();
    }
}

void MyGame::Menu_Background() {
    FadeCLS(0, 0, 140, 8);
    ResetDraw();
    SetSize(2.25f);
    InkRot(Mills() / 64.0f);
    Alpha(0.3f);
    DrawImg(Img::Menu, vscrWide / 2, vscrHigh / 2, 0);
    ResetDraw();
    MenuZoom = std::min(2.0f, std::max(1.0f, MenuZoom));
    float k = (vscrWide - kLogoSideRoom) / kLogoW;
    if (k * kLogoH > vscrHigh - kLogoBottomRoom) k = (vscrHigh - kLogoBottomRoom) / kLogoH;
    k = k / MenuZoom;
    SetSize(k);
    SetRot(0);
    DrawImg(Img::Logo, vscrWide / 2, k * (kLogoH / 2) + kLogoMargin, 0);
}

void MyGame::Menu_Start() {
    float y = vscrHigh - kRowAbove;
    int swapped = Settings[Setting::SwapFaceButtons] == 1;
    bool select = swapped ? Joy(Action::Button2) > kPressed : (Joy(Action::Start) > kPressed || Joy(Action::Button1) > kPressed);
    bool back = swapped ? (Joy(Action::Button1) > kPressed || Joy(Action::Start) > kPressed) : Joy(Action::Button2) > kPressed;

    if (!PlayKey(InputSlot::Cancel)) KeyLock[Lock::Cancel] = 0;
    else if (KeyLock[Lock::Cancel] == 0) GameBreak = 1;

    int activate = -100;  // the item to act on this update, if any
    struct Item {
        int sel;
        float x;
    };
    const Item items[] = {
        {kStart, vscrWide / 2},
        {kQuit, std::max(vscrWide / 2 - kQuitX, kQuitMinX)},
        {kOptions, vscrWide - kEdgeButtonX},
        {kCredits, kEdgeButtonX},
    };
    for (const Item& it : items) {
        bool focused = MenuSel == it.sel;
        float a = focused ? 0.75f : 0.5f;
        float R = it.sel == kStart ? (focused ? kStartFocusR : kStartR) : (focused ? kButtonFocusR : kButtonR);
        ResetDraw();
        const char* label = nullptr;
        if (it.sel == kStart) {
            SetGradient(100, 255, 100, a, 0, 150, 0, a);
            Circle(it.x, y, R);
            SetRot(90);
            SetGradient(120, 255, 120, 1, 80, 180, 80, 1);
            // Radius 0.425 R (0.85 R across), moved back by a quarter so the
            // triangle sits in the middle of the circle.
            Tri_Fix(it.x, y, 0.425f * R, 0.425f * R, 0.5f);
            label = "Start";
        } else if (it.sel == kQuit) {
            SetSize(R / kButtonR);
            DrawImg(Img::Icons, it.x, y, IconFrame::Quit);
        } else if (it.sel == kOptions) {
            if (focused) MenuSpin = (MenuSpin + 1) % 360;
            SetSize(R / kButtonR);
            SetRot(-MenuSpin);
            DrawImg(Img::Icons, it.x, y, IconFrame::GearOuter);
            SetRot(MenuSpin);
            DrawImg(Img::Icons, it.x, y, IconFrame::GearInner);
            label = "Options";
        } else {
            SetSize(R / kButtonR);
            DrawImg(Img::Icons, it.x, y, IconFrame::Credits);
            label = "Credits";
        }
        if (label) {
            ResetDraw();
            SetSize(0.25f + a);
            Text(it.x, y + R, label, 1);
        }
        int t = MouseIn_Radius(it.x, y, R + kPointerReach);
        if (t > 0 && MouseDown(t - 1) && KeyLockB[t] == 0) {
            if (focused) {
                activate = it.sel;
            } else {
                MenuSel = it.sel;
                LockKeys();
                PlaySFX(Sfx::Cursor, 1.0f);
            }
        }
    }

    if (Joy(Action::Left) > kPressed && KeyLock[Lock::LeftRight] == 0) {
        LockKeys();
        MenuSel -= 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Right) > kPressed && KeyLock[Lock::LeftRight] == 0) {
        LockKeys();
        MenuSel += 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    // Left from credits comes round to options, but right from options
    // stops at quit: credits is never reached by accident.
    if (MenuSel < kCredits) MenuSel = kOptions;
    if (MenuSel > kOptions) MenuSel = kQuit;
    if (select && KeyLock[Lock::Select] == 0) activate = MenuSel;

    switch (activate) {
        case kStart:
            MenuState = MenuPage::Paths;
            LockKeys();
            PlaySFX(Sfx::Confirm, 1.0f);
            break;
        case kQuit:
            GameBreak = 1;
            break;
        case kOptions:
            Overlay = Screen::Options;
            NameAtOptionsOpen = ShowName();
            OptScroll = 0;
            OptCursor = 0;
            Settings[Setting::DebugLine] = DebugMode;
            LockKeys();
            PlaySFX(Sfx::Confirm);
            break;
        case kCredits:
            Overlay = Screen::Credits;
            LockKeys();
            PlaySFX(Sfx::Confirm);
            break;
        default:
            break;
    }

    if (!select) KeyLock[Lock::Select] = 0;
    if (!back) KeyLock[Lock::Back] = 0;
    if (Joy(Action::Left) < kReleased && Joy(Action::Right) < kReleased) KeyLock[Lock::LeftRight] = 0;
    for (int t = 1; t <= kPointers; ++t)
        if (!MouseDown(t - 1)) KeyLockB[t] = 0;
}

void MyGame::MenuStartGame(int choice) {
    PlaySFX(Sfx::Confirm);
    GameMode = Mode::NewGame;
    Path = choice;
    PointerPlay = 1;
    // Started from keys or a controller: the pointer is moved out of the way.
    if (Joy(Action::Button1) > kPressed || Joy(Action::Start) > kPressed) {
        PointerPlay = 0;
        BumpCursor();
    }
}

void MyGame::Menu_Default(string items, string notes) {
    int n = SplitCount(items, '|');
    int& c = Settings[Setting::Path];
    if (c < 1 || c > n) c = 1;
    int swapped = Settings[Setting::SwapFaceButtons] == 1;
    bool select = swapped ? Joy(Action::Button2) > kPressed : (Joy(Action::Start) > kPressed || Joy(Action::Button1) > kPressed);
    bool start = false;

    float spacing = kRowSpacing, b = vscrHigh - kBaseAbove, size = 1.0f;
    float target = b - (c - 1) * kRowSpacing;
    if (vscrHigh > vscrWide) {
        b = vscrHigh - kTallBaseAbove;
        spacing = kTallRowSpacing;
        size = 1.2f;
        target -= kTallLift;
    }
    ListY -= (ListY - target) / 4;
    if (LastMouseDown == 0) KeyLockB[0] = 0;

    int chosen = c;
    for (int i = 0; i < n; ++i) {
        float y = int(i * spacing) + ListY;
        float hue = i < 3 ? kPathHue[i] : (i + 4) * 50.0f;
        float d = std::abs(b - y);
        float f = 1;
        if (d > kFadeFrom * spacing) f = 1 - (d - kFadeFrom * spacing) / (kFadeFrom * spacing);
        if (d >= kGoneAt * spacing) continue;
        bool isChosen = i + 1 == chosen;

        ResetDraw();
        SetSize(size);
        InkRot(hue, 0.5f, 0.5f);
        Alpha(isChosen ? 0.7f : 0.3f * f);
        Rect(kListX, y, kBarW, kBarH);
        int p = MouseIn_Centered(kListX, y, kBarW, kBarH);
        if (p > 0 && MouseDown(p - 1) && KeyLockB[0] == 0) {
            KeyLockB[0] = 1;
            if (isChosen) {
                start = true;
            } else {
                PlaySFX(Sfx::Confirm);
                c = i + 1;
                ResetScoreboardDisplay();
            }
        }
        SetRot(90);
        InkRot(hue, 0.5f, 1.0f);
        Alpha(0.3f * f);
        Tri(kArrowX, y, 32, 16);

        float x = kTextX;
        if (isChosen) {
            x = kChosenTextX;
            SetSize(size * 1.3f);
        }
        SetRot(0);
        InkRot(hue, 0.8f, 1.5f);
        Alpha(f);
        Text(x, y, Trim(Split(items, '|', i + 1)), 0);

        // The chosen path's note, above the list where nothing else is drawn.
        if (isChosen) {
            string note = Trim(Split(notes, '|', i + 1));
            if (note != VelkNoField && !note.empty()) {
                SetSize(0.75f * size);
                InkRot(hue, 0.4f, 1.5f);
                Alpha(0.9f);
                Text(kListX, b - kNoteAbove * spacing, note, 1);
            }
        }
    }

    if (Joy(Action::Button1) < kReleased && Joy(Action::Start) < kReleased) KeyLock[Lock::Select] = 0;
    if (select && !PlayKey(InputSlot::Cancel) && KeyLock[Lock::Select] == 0) {
        LockKeys();
        start = true;
    }

    // Cursor with auto-repeat: at once, then after each repeat delay while
    // a direction is held.
    KeyLock[Lock::LeftRight] -= 1;
    if (KeyLock[Lock::RepeatDelay] < kRepeatFastest) KeyLock[Lock::RepeatDelay] = kRepeatFastest;
    if (KeyLock[Lock::LeftRight] < 0) KeyLock[Lock::LeftRight] = 0;
    if (Joy(Action::Up) < kAtRest && Joy(Action::Right) < kAtRest && Joy(Action::Down) < kAtRest && Joy(Action::Left) < kAtRest) {
        KeyLock[Lock::LeftRight] = 0;
        KeyLock[Lock::RepeatDelay] = kRepeatFirst;
    }
    if ((Joy(Action::Up) > kPressed || Joy(Action::Left) > kPressed) && KeyLock[Lock::LeftRight] == 0) {
        KeyLock[Lock::LeftRight] = KeyLock[Lock::RepeatDelay];
        KeyLock[Lock::RepeatDelay] -= kRepeatStep;
        c -= 1;
        PlaySFX(Sfx::Cursor, 1.2f);
        ResetScoreboardDisplay();
    } else if ((Joy(Action::Down) > kPressed || Joy(Action::Right) > kPressed) && KeyLock[Lock::LeftRight] == 0) {
        KeyLock[Lock::LeftRight] = KeyLock[Lock::RepeatDelay];
        KeyLock[Lock::RepeatDelay] -= kRepeatStep;
        c += 1;
        PlaySFX(Sfx::Cursor, 0.8f);
        ResetScoreboardDisplay();
    }
    if (c < 1) c = n;
    if (c > n) c = 1;

    if (start) MenuStartGame(c);

    ResetDraw();
    SetSize(2);
    SetCol(255, 200, 200, 0.75f);
    DrawImg(Img::Options, kBackButton, kBackButton, OptionIcon::Back);
    int p = MouseIn_Centered(kBackButton, kBackButton, 2 * kBackButton, 2 * kBackButton);
    if (p > 0 && MouseDown(p - 1) && KeyLockB[0] == 0) {
        MenuState = MenuPage::Buttons;
        LockKeys();
        PlaySFX(Sfx::Confirm);
    }

    bool back = swapped ? (Joy(Action::Button1) > kPressed || Joy(Action::Start) > kPressed) : (Joy(Action::Button2) > kPressed || Joy(Action::Start) > kPressed);
    bool backUp = swapped ? (Joy(Action::Button1) < kReleased && Joy(Action::Start) < kReleased) : (Joy(Action::Button2) < kReleased && Joy(Action::Start) < kReleased);
    if (backUp) KeyLock[Lock::Back] = 0;
    if (back && KeyLock[Lock::Back] == 0) {
        MenuState = MenuPage::Buttons;
        LockKeys();
        PlaySFX(Sfx::Confirm);
    }
}
