// Which screen runs in each update, how a game pauses, ends and returns to
// the menu, and the end-of-play banner.

#include "MyGame.h"

void MyGame::LoopTarget() {
    if (Overlay == 0) {
        switch (GameMode) {
            case 0:
                DoMenu();
                break;
            case 1:
                LoadMenu();
                break;
            case 10:
                if (Paused == 0) {
                    DoGame();
                    Ingame();
                }
                if (Paused == 1) PauseMenu();  // also when Ingame just paused
                break;
            case 11:
                LoadGame();
                break;
            default:
                break;
        }
    }
    switch (Overlay) {
        case 1: Options(); break;
        case 2: Credits(); break;
        case 3: RedefineKeys(); break;
        case 4: EnterYourName(); break;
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
    EndState = 0;
    GameMode = 0;
}

void MyGame::PauseMenu() {
    ResetDraw();
    SetCLSRot(static_cast<float>(Mills() / 32), 0, 40);
    Text(100, 100, "Paused!", 0);

    // After 360 idle updates the buttons sink slowly out of sight; a
    // pointer press or a key selection brings them straight back.
    const float y = static_cast<float>(static_cast<int>(PauseSlide + vscrHigh - 128));
    PauseIdle -= 1;
    if (PauseIdle >= -359) PauseSlide -= 64;
    else PauseSlide += 4;
    if (PauseSlide < 0) PauseSlide = 0;
    if (PauseSlide > 480) PauseSlide = 480;
    if (LastMouseDown) PauseIdle = 0;

    const float b1 = Joy(Action::Button1), b2 = Joy(Action::Button2), back = Joy(Action::BackSelect), start = Joy(Action::Start);
    if (b1 < 0.3f && b2 < 0.3f && back < 0.3f && start < 0.3f) KeyLock[Action::Button1] = 0;
    const bool pressed = b1 > 0.5f || b2 > 0.5f || back > 0.5f || start > 0.5f;

    MenuSpin = (MenuSpin + 1) % 360;
    for (int sel = 0; sel <= 2; sel++) {
        const float x = sel == 1 ? vscrWide / 2 : sel == 0 ? vscrWide / 4 : 0.75f * vscrWide;
        ResetDraw();
        SetSize(PauseSel == sel ? 1.5f : 1.0f);
        int clicked = 0;
        if (sel == 2) {
            SetRot(static_cast<float>(-MenuSpin));
            clicked = Button(Img::Icons, x, y, IconFrame::GearOuter);
            SetRot(static_cast<float>(MenuSpin));
            DrawImg(Img::Icons, x, y, IconFrame::GearInner);
        } else {
            clicked = Button(Img::Icons, x, y, sel == 1 ? IconFrame::Play : IconFrame::Quit);
        }
        const bool confirmed = PauseSel == sel && pressed && KeyLock[Action::Button1] == 0;
        if (confirmed) PauseIdle = 0;
        if (!clicked && !confirmed) continue;
        PlaySFX(Sfx::Confirm, 1.0f);
        LockKeys();
        if (sel == 1) {
            Paused = 0;
        } else if (sel == 0) {
            Paused = 0;
            EndGame(-1);
        } else {
            Overlay = 1;
            NameAtOptionsOpen = ShowName();
        }
    }

    const float right = Joy(Action::Right), left = Joy(Action::Left);
    if (right > 0.5f && KeyLock[Action::Right] == 0) {
        KeyLock[Action::Right] = 1;
        PauseSel += 1;
        PlaySFX(Sfx::Cursor);
        PauseIdle = 0;
    }
    if (left > 0.5f && KeyLock[Action::Right] == 0) {
        KeyLock[Action::Right] = 1;
        PauseSel -= 1;
        PlaySFX(Sfx::Cursor);
        PauseIdle = 0;
    }
    if (PauseSel < 0) PauseSel = 2;
    if (PauseSel > 2) PauseSel = 0;
    if (right < 0.3f && left < 0.3f) KeyLock[Action::Right] = 0;
}

void MyGame::EndBanner() {
    if (EndState != 0) {
        EndTime += FrameScale;
        if (EndTime > 120) GameMode = 1;
    } else if (EndTime > 0) {
        EndTime -= 3 * FrameScale;  // the banner runs out three times as fast
        if (EndTime < 0) EndTime = 0;
    }
    if (EndTime <= 0) return;
    // Motion Reduction (settings entry 23) makes the banner a still picture.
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
    KeyLock[Lock::LeftRight] = 50;  // any non-zero value locks: no input acts meanwhile

    const char* first = EndKind == -1 ? "Quit" : "Game";
    const char* second = EndKind == -1 ? "Game" : "Over";
    const bool runningOut = EndState == 0;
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
