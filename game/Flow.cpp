// Which screen runs in each update, how a game pauses, ends and returns to
// the menu, and the end-of-play banner.

#include "MyGame.h"

namespace {

const float kBannerUpdates = 120;  // frames the end banner shows before the menu comes back
const int kPauseIdleUpdates = 360; // idle updates before the pause buttons sink away
const int kPauseRowAbove = 128;    // the pause buttons' centres above the bottom edge
const int kPauseRise = 64;         // pixels an update the buttons come back
const int kPauseSink = 4;          // pixels an update they sink when idle
const int kPauseSinkMax = 480;     // how far they sink at most

}  // namespace

void MyGame::LoopTarget() {
    if (Overlay == Screen::None) {
        switch (GameMode) {
            case Mode::Menu:
                DoMenu();
                break;
            case Mode::ToMenu:
                LoadMenu();
                break;
            case Mode::Play:
                if (Paused == 0) {
                    DoGame();
                    Ingame();
                }
                if (Paused == 1) PauseMenu();  // also when Ingame just paused
                break;
            case Mode::NewGame:
                LoadGame();
                break;
            default:
                break;
        }
    }
    switch (Overlay) {
        case Screen::Options: Options(); break;
        case Screen::Credits: Credits(); break;
        case Screen::Redefine: RedefineKeys(); break;
        case Screen::NameEntry: EnterYourName(); break;
        default: break;
    }

    DoParticles();
    // The end-of-play banner runs after the dispatch in every update.
    EndBanner();
}

void MyGame::LoadMenu() {
    HandleDefaultScoreboards();
    Save();
    StopMusic();
    PlaySFX(Sfx::Jingle, 1.0f);
    EndState = Ending::None;
    GameMode = Mode::Menu;
}

void MyGame::PauseMenu() {
    ResetDraw();
    SetCLSRot(static_cast<float>(Mills() / 32), 0, 40);
    Text(100, 100, "Paused!", 0);

    // After kPauseIdleUpdates idle updates the buttons sink slowly out of
    // sight; a pointer press or a key selection brings them straight back.
    const float y = static_cast<float>(static_cast<int>(PauseSlide + vscrHigh - kPauseRowAbove));
    PauseIdle -= 1;
    if (PauseIdle > -kPauseIdleUpdates) PauseSlide -= kPauseRise;
    else PauseSlide += kPauseSink;
    if (PauseSlide < 0) PauseSlide = 0;
    if (PauseSlide > kPauseSinkMax) PauseSlide = kPauseSinkMax;
    if (LastMouseDown) PauseIdle = 0;

    const float b1 = Joy(Action::Button1), b2 = Joy(Action::Button2), back = Joy(Action::BackSelect), start = Joy(Action::Start);
    if (b1 < kReleased && b2 < kReleased && back < kReleased && start < kReleased) KeyLock[Lock::Select] = 0;
    const bool pressed = b1 > kPressed || b2 > kPressed || back > kPressed || start > kPressed;

    MenuSpin = (MenuSpin + 1) % 360;
    for (int sel = PauseItem::Quit; sel <= PauseItem::Options; sel++) {
        const float x = sel == PauseItem::Resume ? vscrWide / 2 : sel == PauseItem::Quit ? vscrWide / 4 : 0.75f * vscrWide;
        ResetDraw();
        SetSize(PauseSel == sel ? 1.5f : 1.0f);
        int clicked = 0;
        if (sel == PauseItem::Options) {
            SetRot(static_cast<float>(-MenuSpin));
            clicked = Button(Img::Icons, x, y, IconFrame::GearOuter);
            SetRot(static_cast<float>(MenuSpin));
            DrawImg(Img::Icons, x, y, IconFrame::GearInner);
        } else {
            clicked = Button(Img::Icons, x, y, sel == PauseItem::Resume ? IconFrame::Play : IconFrame::Quit);
        }
        const bool confirmed = PauseSel == sel && pressed && KeyLock[Lock::Select] == 0;
        if (confirmed) PauseIdle = 0;
        if (!clicked && !confirmed) continue;
        PlaySFX(Sfx::Confirm, 1.0f);
        LockKeys();
        if (sel == PauseItem::Resume) {
            Paused = 0;
        } else if (sel == PauseItem::Quit) {
            Paused = 0;
            EndGame(Ending::Quit);
        } else {
            Overlay = Screen::Options;
            NameAtOptionsOpen = ShowName();
        }
    }

    const float right = Joy(Action::Right), left = Joy(Action::Left);
    if (right > kPressed && KeyLock[Action::Right] == 0) {
        KeyLock[Action::Right] = 1;
        PauseSel += 1;
        PlaySFX(Sfx::Cursor);
        PauseIdle = 0;
    }
    if (left > kPressed && KeyLock[Action::Right] == 0) {
        KeyLock[Action::Right] = 1;
        PauseSel -= 1;
        PlaySFX(Sfx::Cursor);
        PauseIdle = 0;
    }
    if (PauseSel < PauseItem::Quit) PauseSel = PauseItem::Options;
    if (PauseSel > PauseItem::Options) PauseSel = PauseItem::Quit;
    if (right < kReleased && left < kReleased) KeyLock[Action::Right] = 0;
}

void MyGame::EndBanner() {
    if (EndState != Ending::None) {
        EndTime += FrameScale;
        if (EndTime > kBannerUpdates) GameMode = Mode::ToMenu;
    } else if (EndTime > 0) {
        EndTime -= 3 * FrameScale;  // the banner runs out three times as fast
        if (EndTime < 0) EndTime = 0;
    }
    if (EndTime <= 0) return;
    // Reduced motion makes the banner a still picture.
    DrawEndBanner(Settings[Setting::ReducedMotion] == 1);
}

void MyGame::DrawEndBanner(bool still) {
    float a = 2 * EndTime, r = 3 * EndTime, alpha = EndTime / 80 + 0.1f;
    if (a > 120) a = 120;
    if (alpha > 0.4f) alpha = 0.4f;
    if (still) {
        a = 240;
        r = 360;
        alpha = 0.4f;
    }
    LockKeys();
    KeyLock[Action::Right] = 50;  // any non-zero value locks: no input acts meanwhile

    const char* first = EndKind == Ending::Quit ? "Quit" : "Game";
    const char* second = EndKind == Ending::Quit ? "Game" : "Over";
    const bool runningOut = EndState == Ending::None;
    const float turn = runningOut ? 360 - r : r;
    const float cx = vscrWide / 2, cy = vscrHigh / 2;
    ResetDraw();
    SetCol(128, 128, 0, alpha);
    SetRot(turn);
    Rect(cx, cy, 12 * a);
    SetCol(128, 64, 0, alpha);
    SetRot(-turn);
    Rect(cx, cy, 10 * a);
    SetCol(0, 0, 0, alpha);
    SetRot(0);
    Rect(cx, cy, 8 * a);

    ResetDraw();
    SetSize(1.5f);
    float d = (EndTime - 20) * 32;  // the words slide in over 20 frames
    if (d > 0 || still) d = 0;
    Text(0.4f * vscrWide - d, cy - 24, first, 1);
    Text(0.6f * vscrWide + d, cy + 24, second, 1);
}
