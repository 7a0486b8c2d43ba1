// The player's name, the local scoreboards and their displays.
//
// ScoreTable keeps 20 values per board b at b * 20: 0..4 the best five in
// falling order, 5..9 the last five, newest first; 10..19 unused. Boards
// 1..3 belong to the three paths; board 0 is never used.
#include <cmath>
#include <cstring>

#include "MyGame.h"

namespace {

constexpr int kBest = 0;
constexpr int kLast = 5;
constexpr float kPanelW = 180;

}  // namespace

int MyGame::CurrentBoard() {
    int b = Settings[Setting::Path];
    return (b >= 1 && b <= 3) ? b : 1;
}

int MyGame::NameCode(int pos) {
    int word = PlayerName[pos / 2];
    return (pos % 2 == 0 ? word : word >> 8) & 63;
}

void MyGame::SetNameCode(int pos, int code) {
    int& word = PlayerName[pos / 2];
    int shift = pos % 2 == 0 ? 0 : 8;
    word = (word & ~(63 << shift)) | ((code & 63) << shift);
}

string MyGame::ShowName() {
    string name;
    int any = 0;
    for (int i = 0; i < 12; ++i) {
        int c = NameCode(i);
        any |= c;
        name += Char64b(c);
    }
    return any ? name : "Enter Your Name";
}

void MyGame::EnterYourName() {
    float w = vscrWide, h = vscrHigh;
    AddPlatBG();
    ResetDraw();
    SetSize(1.5f);
    SetGradient(255, 255, 64, 1, 255, 128, 64, 1);
    Text(w / 2, 32, "Enter Your Name", 1);

    if (NameCursor < 0 || NameCursor > 11) NameCursor = 0;
    for (int i = 0; i < 12; ++i) {
        float x = w / 2 - 220 + 40 * i, y = h / 2;
        int c = NameCode(i);
        ResetDraw();
        if (i == NameCursor) SetCol(0, 128, 0, 0.5f);
        else SetCol(0, 0, 0, 0.5f);
        Rect(x, y, 36, 64);
        SetCol(255, 255, 255, 1);
        Text(x, y, Char64b(c), 1);
        if (i != NameCursor) continue;

        // The wheel: the neighbouring characters above and below.
        Alpha(0.7f);
        for (int d = -4; d <= 4; ++d)
            if (d != 0) Text(x, y + 64 * d, Char64b(((c + d) % 64 + 64) % 64), 1);
        if (Joy(Action::Up) > 0.3f && NameRepeat < 1) {
            c = (c + 63) % 64;
            NameRepeat = NameDelay;
            NameDelay -= 8;
            PlaySFX(Sfx::Cursor, 0.5f);
        }
        if (Joy(Action::Down) > 0.3f && NameRepeat < 1) {
            c = (c + 1) % 64;
            NameRepeat = NameDelay;
            NameDelay -= 8;
            PlaySFX(Sfx::Cursor, 0.6f);
        }
        SetNameCode(i, c);
    }
    if (NameRepeat > 0) NameRepeat -= 1;
    if (NameDelay < 2) NameDelay = 2;
    if (Joy(Action::Up) < 0.3f && Joy(Action::Down) < 0.3f) {
        NameRepeat = 0;
        NameDelay = 30;
    }

    if (Joy(Action::Right) < 0.3f && Joy(Action::Left) < 0.3f) NameMoveLatch = 0;
    if (Joy(Action::Right) > 0.4f && NameMoveLatch == 0) {
        NameMoveLatch = 1;
        NameCursor = (NameCursor + 1) % 12;
        PlaySFX(Sfx::Confirm, 1.2f);
    }
    if (Joy(Action::Left) > 0.4f && NameMoveLatch == 0) {
        NameMoveLatch = 1;
        NameCursor = (NameCursor + 11) % 12;
        PlaySFX(Sfx::Confirm, 0.8f);
    }

    int escape = PlayKey(InputSlot::Cancel), enter = PlayKey(InputSlot::Confirm);
    if (Joy(Action::Button1) < 0.3f && Joy(Action::Button2) < 0.3f && !escape && !enter) NameButtonLatch = 0;
    // Return is also Button 1: while it is held it only finishes (below).
    if (Joy(Action::Button1) > 0.4f && !enter && NameButtonLatch == 0 && NameCursor < 11) {
        NameButtonLatch = 1;
        int c = NameCode(NameCursor);
        NameCursor += 1;
        SetNameCode(NameCursor, c);
        PlaySFX(Sfx::Confirm, 1.5f);
    }
    if (Joy(Action::Button2) > 0.4f && NameButtonLatch == 0) {
        SetNameCode(NameCursor, 0);
        if (NameCursor > 0) NameCursor -= 1;
        NameButtonLatch = 1;
        PlaySFX(Sfx::Confirm, 0.5f);
    }
    if ((Joy(Action::Button3) > 0.4f || Joy(Action::Button4) > 0.4f || escape || enter) && NameButtonLatch == 0) {
        NameCursor = 0;
        Overlay = 1;
        LockKeys();
    }
}

void MyGame::HandleDefaultScoreboards() {
    float s = Score;
    int64_t score = int64_t(s);
    int64_t* board = ScoreTable + CurrentBoard() * 20;
    bool newBest = false;
    for (int k = 0; k < 5; ++k) {
        if (s > float(board[kBest + k])) {
            for (int j = 4; j > k; --j) board[kBest + j] = board[kBest + j - 1];
            board[kBest + k] = score;
            newBest = k == 0;
            break;
        }
    }
    for (int j = 4; j > 0; --j) board[kLast + j] = board[kLast + j - 1];
    board[kLast] = score;
    // Sent once both lists hold this game, so the record's latest score is
    // this game's and not the one before it.
    if (newBest) SendScores(0);
}

int MyGame::NextLocalBest(float s) {
    const int64_t* board = ScoreTable + CurrentBoard() * 20;
    int r = 5;
    for (int k = 4; k >= 0; --k)
        if (s > float(board[kBest + k])) r = k - 1;
    if (r < 1) r = 0;
    if (r == 5) r = 4;
    return r;
}

int MyGame::NextOnlineBest(float s) {
    int base = CurrentBoard() * 20;
    int r = 4;
    for (int k = 4; k >= 0; --k)
        if (s > float(OnlineScore[base + k])) r = k - 1;
    return r < 0 ? 0 : r;
}

void MyGame::DefaultScoreDisplay(int showLives) {
    float s = Score;
    float w = vscrWide;
    const int64_t* board = ScoreTable + CurrentBoard() * 20;
    ResetDraw();
    SetSize(1.0f);
    SetCol(150, 255, 150, 0.8f);
    if (std::fabs(ShownScore - s) < 1) ShownScore = s;
    ShownScore -= (ShownScore - s) / 4;
    if (!ScreenshotMode) Text(w / 2, 20, fstr("%08d", int(ShownScore)), 1);

    SetSize(0.5f);
    int r = NextLocalBest(s);
    SetCol(150, 220, 255, 0.8f);
    if (!ScreenshotMode) Text(w / 2 + 180, 16, fstr("%s %08d", nth(r + 1), int(board[kBest + r])), 1);

    if (HasOnlineScores == 1) {
        int base = CurrentBoard() * 20;
        r = NextOnlineBest(s);
        SetCol(255, 220, 150, 0.8f);
        char name[16];
        std::memcpy(name, OnlineName[base + r], sizeof name);
        name[15] = 0;
        if (!ScreenshotMode) Text(w / 2 - 128, 16, fstr("%s %08d", name, OnlineScore[base + r]), 2);
    }

    if (showLives == 1 && !ScreenshotMode) {
        SetCol(255, 255, 255, 0.75f);
        SetSize(0.6f);
        int lives = int(Lives);
        if (lives > 100) lives = 100;  // a sane bound for the row of hearts
        float x0 = w / 2 - (lives - 1) * 9;
        for (int i = 0; i < lives; ++i) DrawImg(Img::Options, x0 - 96 + 18 * i, 16, 9);
    }
}

void MyGame::ResetScoreboardDisplay() {
    BoardTick = 0;
    BoardPage = 0;
    BoardSlide = 0;
}

void MyGame::DisplayScoreboard() {
    float w = vscrWide, h = vscrHigh;
    const int64_t* board = ScoreTable + CurrentBoard() * 20;
    BoardTick += 1;
    if (BoardTick < 0 || BoardTick > 300) {
        BoardTick = 0;
        BoardPage += 1;
    }
    if (BoardTick < 30) BoardSlide -= 16;
    if (BoardTick > 270) BoardSlide += 16;
    if (BoardSlide < -kPanelW) BoardSlide = -kPanelW;
    if (BoardSlide > 64) BoardSlide = 64;
    float px = float(int(BoardSlide + kPanelW / 2 + w - 8));
    if (Settings[Setting::ReducedMotion] == 1) px = kPanelW / 2 + w - 8 - kPanelW;

    ResetDraw();
    SetCol(0, 0, 0, 0.5f);
    Rect(px, h / 2, kPanelW, 360);
    SetCol(255, 255, 255, 1);
    SetSize(1.0f);
    if (BoardPage > 2) BoardPage = 0;
    if (BoardPage == 2 && !HasOnlineScores) BoardPage = 0;
    if (BoardPage < 0) BoardPage = 0;

    float wobX = 4 * Sin(Mills() * 0.25f), wobY = -3 * Cos(Mills() * 0.4f);
    if (BoardPage == 2) {
        int base = CurrentBoard() * 20;
        Text(px, h / 2 - 170, "Top Online", 1);
        SetSize(0.75f);
        bool wobble = OnlineScore[base] > 0;
        for (int k = 0; k < 5; ++k) {
            float y = h / 2 - 139.5f + 67 * k, dx = 0, dy = 0;
            if (wobble && OnlineScore[base + k] == board[kBest]) {
                dx = wobX;
                dy = wobY;
            }
            char name[16];
            std::memcpy(name, OnlineName[base + k], sizeof name);
            name[15] = 0;
            Text(px - kPanelW / 2 + 8 + dx, y + dy, name, 0);
            Text(px + kPanelW / 2 + dx, y + 30 + dy, fstr("%08d", OnlineScore[base + k]), 2);
        }
    } else {
        int first = BoardPage == 1 ? kLast : kBest;
        Text(px, h / 2 - 170, BoardPage == 1 ? "Last 5" : "Top 5", 1);
        for (int k = 0; k < 5; ++k) {
            float y = h / 2 - 139.5f + 67 * k + 30, dx = 0, dy = 0;
            if (BoardPage == 0 && board[kLast] > 0 && board[kBest + k] == board[kLast]) {
                dx = wobX;
                dy = wobY;
            }
            Text(px + kPanelW / 2 + dx, y + dy, fstr("%08d", int(board[first + k])), 2);
        }
    }

    // Page button: a pointer press or Button 4 slides the panel out and
    // brings the next page.
    if (LastMouseDown) {
        BoardLatch = 1;
        BoardTick = 270;
    }
    if (Joy(Action::Button4) < 0.3f && LastMouseDown == 0) BoardLatch = 0;
    if (Joy(Action::Button4) > 0.5f && BoardLatch == 0) {
        BoardLatch = 1;
        BoardTick = 270;
    }
}
