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

}  // namespace

void MyGame::DoMenu() {
    Menu_Background();
    float extra = Settings[Setting::ReducedMotion] == 1 ? 5.0f : 0.0f;  // reduced motion: no zoom animation
    if (MenuState == 0) {
        MenuZoom -= 0.1f + extra;
        Menu_Start();
        ResetScoreboardDisplay();
    } else if (MenuState == 1) {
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
    // The 1024-pixel logo fits the width, or the height above the buttons.
    float k = (vscrWide - 32) / 1024;
    if (k * 512 > vscrHigh - 196) k = (vscrHigh - 196) / 512;
    k = k / MenuZoom;
    SetSize(k);
    SetRot(0);
    DrawImg(Img::Logo, vscrWide / 2, k * 256 + 16, 0);
}

void MyGame::Menu_Start() {
    float y = vscrHigh - 96;
    int swapped = Settings[Setting::SwapFaceButtons] == 1;
    bool select = swapped ? Joy(Action::Button2) > 0.5f : (Joy(Action::Start) > 0.5f || Joy(Action::Button1) > 0.5f);
    bool back = swapped ? (Joy(Action::Button1) > 0.5f || Joy(Action::Start) > 0.5f) : Joy(Action::Button2) > 0.5f;

    if (!PlayKey(InputSlot::Cancel)) KeyLock[Lock::Cancel] = 0;
    else if (KeyLock[Lock::Cancel] == 0) GameBreak = 1;

    int activate = -100;  // the item to act on this update, if any
    struct Item {
        int sel;
        float x;
    };
    const Item items[] = {
        {kStart, vscrWide / 2},
        {kQuit, std::max(vscrWide / 2 - 160, 128.0f)},
        {kOptions, vscrWide - 52},
        {kCredits, 52},
    };
    for (const Item& it : items) {
        bool focused = MenuSel == it.sel;
        float a = focused ? 0.75f : 0.5f;
        float R = it.sel == kStart ? (focused ? 80.0f : 64.0f) : (focused ? 48.0f : 32.0f);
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
            SetSize(R / 32);
            DrawImg(Img::Icons, it.x, y, IconFrame::Quit);
        } else if (it.sel == kOptions) {
            if (focused) MenuSpin = (MenuSpin + 1) % 360;
            SetSize(R / 32);
            SetRot(-MenuSpin);
            DrawImg(Img::Icons, it.x, y, IconFrame::GearOuter);
            SetRot(MenuSpin);
            DrawImg(Img::Icons, it.x, y, IconFrame::GearInner);
            label = "Options";
        } else {
            SetSize(R / 32);
            DrawImg(Img::Icons, it.x, y, IconFrame::Credits);
            label = "Credits";
        }
        if (label) {
            ResetDraw();
            SetSize(0.25f + a);
            Text(it.x, y + R, label, 1);
        }
        int t = MouseIn_Radius(it.x, y, R + 16);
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

    if (Joy(Action::Left) > 0.5f && KeyLock[Lock::LeftRight] == 0) {
        LockKeys();
        MenuSel -= 1;
        PlaySFX(Sfx::Cursor, 1.0f);
    }
    if (Joy(Action::Right) > 0.5f && KeyLock[Lock::LeftRight] == 0) {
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
            MenuState = 1;
            LockKeys();
            PlaySFX(Sfx::Confirm, 1.0f);
            break;
        case kQuit:
            GameBreak = 1;
            break;
        case kOptions:
            Overlay = 1;
            NameAtOptionsOpen = ShowName();
            OptScroll = 0;
            OptCursor = 0;
            Settings[Setting::DebugLine] = DebugMode;
            LockKeys();
            PlaySFX(Sfx::Confirm);
            break;
        case kCredits:
            Overlay = 2;
            LockKeys();
            PlaySFX(Sfx::Confirm);
            break;
        default:
            break;
    }

    if (!select) KeyLock[Lock::Select] = 0;
    if (!back) KeyLock[Lock::Back] = 0;
    if (Joy(Action::Left) < 0.3f && Joy(Action::Right) < 0.3f) KeyLock[Lock::LeftRight] = 0;
    for (int t = 1; t <= 10; ++t)
        if (!MouseDown(t - 1)) KeyLockB[t] = 0;
}

void MyGame::MenuStartGame(int choice) {
    PlaySFX(Sfx::Confirm);
    GameMode = 11;
    Path = choice;
    PointerPlay = 1;
    // Started from keys or a controller: the pointer is moved out of the way.
    if (Joy(Action::Button1) > 0.5f || Joy(Action::Start) > 0.5f) {
        PointerPlay = 0;
        BumpCursor();
    }
}

void MyGame::Menu_Default(string items, string notes) {
    int n = SplitCount(items, '|');
    int& c = Settings[Setting::Path];
    if (c < 1 || c > n) c = 1;
    int swapped = Settings[Setting::SwapFaceButtons] == 1;
    bool select = swapped ? Joy(Action::Button2) > 0.5f : (Joy(Action::Start) > 0.5f || Joy(Action::Button1) > 0.5f);
    bool start = false;

    float spacing = 46, b = vscrHigh - 128, size = 1.0f;
    float target = b - (c - 1) * 46;
    if (vscrHigh > vscrWide) {
        b = vscrHigh - 180;
        spacing = 58;
        size = 1.2f;
        target -= 64;
    }
    ListY -= (ListY - target) / 4;
    if (LastMouseDown == 0) KeyLockB[0] = 0;

    int chosen = c;
    for (int i = 0; i < n; ++i) {
        float y = int(i * spacing) + ListY;
        float hue = i == 0 ? 220 : i == 1 ? 120 : i == 2 ? 0 : (i + 4) * 50.0f;
        float d = std::abs(b - y);
        float f = 1;
        if (d > 1.2f * spacing) f = 1 - (d - 1.2f * spacing) / (1.2f * spacing);
        if (d >= 2.4f * spacing) continue;
        bool isChosen = i + 1 == chosen;

        ResetDraw();
        SetSize(size);
        InkRot(hue, 0.5f, 0.5f);
        Alpha(isChosen ? 0.7f : 0.3f * f);
        Rect(228, y, 256, 32);
        int p = MouseIn_Centered(228, y, 256, 32);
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
        Tri(116, y, 32, 16);

        float x = 100;
        if (isChosen) {
            x = 132;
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
                Text(228, b - 2.8f * spacing, note, 1);
            }
        }
    }

    if (Joy(Action::Button1) < 0.3f && Joy(Action::Start) < 0.3f) KeyLock[Lock::Select] = 0;
    if (select && !PlayKey(InputSlot::Cancel) && KeyLock[Lock::Select] == 0) {
        LockKeys();
        start = true;
    }

    // Cursor with auto-repeat: at once, then after 24, 18, 12, 6 and from
    // then on every 3 updates while a direction is held.
    KeyLock[Lock::LeftRight] -= 1;
    if (KeyLock[Lock::RepeatDelay] < 3) KeyLock[Lock::RepeatDelay] = 3;
    if (KeyLock[Lock::LeftRight] < 0) KeyLock[Lock::LeftRight] = 0;
    if (Joy(Action::Up) < 0.25f && Joy(Action::Right) < 0.25f && Joy(Action::Down) < 0.25f && Joy(Action::Left) < 0.25f) {
        KeyLock[Lock::LeftRight] = 0;
        KeyLock[Lock::RepeatDelay] = 24;
    }
    if ((Joy(Action::Up) > 0.5f || Joy(Action::Left) > 0.5f) && KeyLock[Lock::LeftRight] == 0) {
        KeyLock[Lock::LeftRight] = KeyLock[Lock::RepeatDelay];
        KeyLock[Lock::RepeatDelay] -= 6;
        c -= 1;
        PlaySFX(Sfx::Cursor, 1.2f);
        ResetScoreboardDisplay();
    } else if ((Joy(Action::Down) > 0.5f || Joy(Action::Right) > 0.5f) && KeyLock[Lock::LeftRight] == 0) {
        KeyLock[Lock::LeftRight] = KeyLock[Lock::RepeatDelay];
        KeyLock[Lock::RepeatDelay] -= 6;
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
    DrawImg(Img::Options, 32, 32, 0);
    int p = MouseIn_Centered(32, 32, 64, 64);
    if (p > 0 && MouseDown(p - 1) && KeyLockB[0] == 0) {
        MenuState = 0;
        LockKeys();
        PlaySFX(Sfx::Confirm);
    }

    bool back = swapped ? (Joy(Action::Button1) > 0.5f || Joy(Action::Start) > 0.5f) : (Joy(Action::Button2) > 0.5f || Joy(Action::Start) > 0.5f);
    bool backUp = swapped ? (Joy(Action::Button1) < 0.3f && Joy(Action::Start) < 0.3f) : (Joy(Action::Button2) < 0.3f && Joy(Action::Start) < 0.3f);
    if (backUp) KeyLock[Lock::Back] = 0;
    if (back && KeyLock[Lock::Back] == 0) {
        MenuState = 0;
        LockKeys();
        PlaySFX(Sfx::Confirm);
    }
}
