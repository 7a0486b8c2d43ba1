// The player's name, the local scoreboards and their displays.
//
// ScoreTable keeps 20 values per board b at b * 20: 0..4 the best five in
// falling order, 5..9 the last five, newest first; 10..19 unused. Boards
// 1..3 belong to the three paths; board 0 is never used.
#include <cmath>
#include <cstring>

#include "MyGame.h"

namespace {

constexpr int kBest = kBoardBest;
constexpr int kLast = kBoardLast;
constexpr int kRows = 5;          // scores in each list
constexpr float kPanelW = 180;
// The panel's pages turn every kPageUpdates; it slides in over the first
// kSlideUpdates and out over the last.
constexpr int kPageUpdates = 300;
constexpr int kSlideUpdates = 30;
constexpr int kPageOnline = 2;     // page 0 the best five, 1 the last five, 2 the online top five
constexpr int kPageLast = 1;
// The panel: 360 px high at the right edge, sliding 16 px an update between
// out of sight and 64 px past its place; a heading 170 px above the middle,
// then the five entries 67 px apart, each a name with its score 30 px below.
constexpr float kPanelH = 360, kPanelEdge = 8, kSlideStep = 16, kSlideOver = 64;
constexpr float kHeadingY = -170, kFirstRowY = -139.5f, kRowStep = 67, kScoreBelow = 30;
constexpr float kNameInset = 8;

// The score line at the top of play: the score in the middle, the next
// local best to beat to its right, the next online one to its left, and a
// heart for each life centred under the score, 18 px apart.
constexpr float kScoreY = 20, kBestsY = 16;
constexpr float kLocalBestX = 180, kOnlineBestX = -128;  // from the middle
constexpr float kHeartStep = 18, kHeartsX = -96;
constexpr int kMaxHearts = 100;  // a sane bound for the row of hearts
// Name entry takes a press a little earlier than the menus do: letters are
// tapped quickly, and a half-way press already means the player meant it.
constexpr float kNamePressed = 0.4f;

constexpr int kNameLength = 12;   // characters of a name, two 6-bit codes to a PlayerName word
constexpr int kCharCodes = 64;    // the name's alphabet (Char64b), code 0 a space
constexpr int kCharMask = kCharCodes - 1;
constexpr int kWheelReach = 4;    // neighbours shown above and below the chosen character
// The wheel's auto-repeat: at once, then after 30, 22, 14 ... updates down
// to every 2 while held.
constexpr int kNameRepeatStart = 30;
constexpr int kNameRepeatStep = 8;
constexpr int kNameRepeatMin = 2;
// The row of boxes: 40 px apart, 36 x 64 each, centred on the screen.
constexpr float kNameBoxPitch = 40;
constexpr float kNameBoxW = 36;
constexpr float kNameBoxH = 64;
constexpr float kNameRowLeft = 220;  // the first box's centre left of the middle

}  // namespace

int MyGame::CurrentBoard() {
    int b = Settings[Setting::Path];
    return (b >= 1 && b <= 3) ? b : 1;
}

int MyGame::NameCode(int pos) {
    int word = PlayerName[pos / 2];
    return (pos % 2 == 0 ? word : word >> 8) & kCharMask;
}

void MyGame::SetNameCode(int pos, int code) {
    int& word = PlayerName[pos / 2];
    int shift = pos % 2 == 0 ? 0 : 8;
    word = (word & ~(kCharMask << shift)) | ((code & kCharMask) << shift);
}

string MyGame::ShowName() {
    string name;
    int any = 0;
    for (int i = 0; i < kNameLength; ++i) {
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

    if (NameCursor < 0 || NameCursor >= kNameLength) NameCursor = 0;
    for (int i = 0; i < kNameLength; ++i) {
        float x = w / 2 - kNameRowLeft + kNameBoxPitch * i, y = h / 2;
        int c = NameCode(i);
        ResetDraw();
        if (i == NameCursor) SetCol(0, 128, 0, 0.5f);
        else SetCol(0, 0, 0, 0.5f);
        Rect(x, y, kNameBoxW, kNameBoxH);
        SetCol(255, 255, 255, 1);
        // As a one-letter string: the string form centres a glyph on x, where
        // the single-character form would leave it well left of the box.
        Text(x, y, string(1, Char64b(c)), 1);
        if (i != NameCursor) continue;

        // The wheel: the neighbouring characters above and below.
        Alpha(0.7f);
        for (int d = -kWheelReach; d <= kWheelReach; ++d)
            if (d != 0) Text(x, y + kNameBoxH * d, string(1, Char64b(((c + d) % kCharCodes + kCharCodes) % kCharCodes)), 1);
        if (Joy(Action::Up) > kReleased && NameRepeat < 1) {
            c = (c + kCharCodes - 1) % kCharCodes;
            NameRepeat = NameDelay;
            NameDelay -= kNameRepeatStep;
            PlaySFX(Sfx::Cursor, 0.5f);
        }
        if (Joy(Action::Down) > kReleased && NameRepeat < 1) {
            c = (c + 1) % kCharCodes;
            NameRepeat = NameDelay;
            NameDelay -= kNameRepeatStep;
            PlaySFX(Sfx::Cursor, 0.6f);
        }
        SetNameCode(i, c);
    }
    if (NameRepeat > 0) NameRepeat -= 1;
    if (NameDelay < kNameRepeatMin) NameDelay = kNameRepeatMin;
    if (Joy(Action::Up) < kReleased && Joy(Action::Down) < kReleased) {
        NameRepeat = 0;
        NameDelay = kNameRepeatStart;
    }

    if (Joy(Action::Right) < kReleased && Joy(Action::Left) < kReleased) NameMoveLatch = 0;
    if (Joy(Action::Right) > kNamePressed && NameMoveLatch == 0) {
        NameMoveLatch = 1;
        NameCursor = (NameCursor + 1) % kNameLength;
        PlaySFX(Sfx::Confirm, 1.2f);
    }
    if (Joy(Action::Left) > kNamePressed && NameMoveLatch == 0) {
        NameMoveLatch = 1;
        NameCursor = (NameCursor + kNameLength - 1) % kNameLength;
        PlaySFX(Sfx::Confirm, 0.8f);
    }

    int escape = PlayKey(InputSlot::Cancel), enter = PlayKey(InputSlot::Confirm);
    if (Joy(Action::Button1) < kReleased && Joy(Action::Button2) < kReleased && !escape && !enter) NameButtonLatch = 0;
    // Return is also Button 1: while it is held it only finishes (below).
    if (Joy(Action::Button1) > kNamePressed && !enter && NameButtonLatch == 0 && NameCursor < kNameLength - 1) {
        NameButtonLatch = 1;
        int c = NameCode(NameCursor);
        NameCursor += 1;
        SetNameCode(NameCursor, c);
        PlaySFX(Sfx::Confirm, 1.5f);
    }
    if (Joy(Action::Button2) > kNamePressed && NameButtonLatch == 0) {
        SetNameCode(NameCursor, 0);
        if (NameCursor > 0) NameCursor -= 1;
        NameButtonLatch = 1;
        PlaySFX(Sfx::Confirm, 0.5f);
    }
    if ((Joy(Action::Button3) > kNamePressed || Joy(Action::Button4) > kNamePressed || escape || enter) && NameButtonLatch == 0) {
        NameCursor = 0;
        Overlay = Screen::Options;
        LockKeys();
    }
}

void MyGame::HandleDefaultScoreboards() {
    float s = Score;
    int64_t score = int64_t(s);
    int64_t* board = ScoreTable + CurrentBoard() * kBoardStride;
    bool newBest = false;
    for (int k = 0; k < kRows; ++k) {
        if (s > float(board[kBest + k])) {
            for (int j = kRows - 1; j > k; --j) board[kBest + j] = board[kBest + j - 1];
            board[kBest + k] = score;
            newBest = k == 0;
            break;
        }
    }
    for (int j = kRows - 1; j > 0; --j) board[kLast + j] = board[kLast + j - 1];
    board[kLast] = score;
    // Sent once both lists hold this game, so the record's latest score is
    // this game's and not the one before it.
    if (newBest) SendScores(0);
}

int MyGame::NextLocalBest(float s) {
    const int64_t* board = ScoreTable + CurrentBoard() * kBoardStride;
    int r = kRows;
    for (int k = kRows - 1; k >= 0; --k)
        if (s > float(board[kBest + k])) r = k - 1;
    if (r < 1) r = 0;
    if (r == kRows) r = kRows - 1;
    return r;
}

int MyGame::NextOnlineBest(float s) {
    int base = CurrentBoard() * kBoardStride;
    int r = kRows - 1;
    for (int k = kRows - 1; k >= 0; --k)
        if (s > float(OnlineScore[base + k])) r = k - 1;
    return r < 0 ? 0 : r;
}

void MyGame::DefaultScoreDisplay(int showLives) {
    float s = Score;
    float w = vscrWide;
    const int64_t* board = ScoreTable + CurrentBoard() * kBoardStride;
    ResetDraw();
    SetSize(1.0f);
    SetCol(150, 255, 150, 0.8f);
    if (std::fabs(ShownScore - s) < 1) ShownScore = s;
    ShownScore -= (ShownScore - s) / 4;
    if (!ScreenshotMode) Text(w / 2, kScoreY, fstr("%08d", int(ShownScore)), 1);

    SetSize(0.5f);
    int r = NextLocalBest(s);
    SetCol(150, 220, 255, 0.8f);
    if (!ScreenshotMode) Text(w / 2 + kLocalBestX, kBestsY, fstr("%s %08d", nth(r + 1), int(board[kBest + r])), 1);

    if (HasOnlineScores == 1) {
        int base = CurrentBoard() * kBoardStride;
        r = NextOnlineBest(s);
        SetCol(255, 220, 150, 0.8f);
        char name[16];
        std::memcpy(name, OnlineName[base + r], sizeof name);
        name[15] = 0;
        if (!ScreenshotMode) Text(w / 2 + kOnlineBestX, kBestsY, fstr("%s %08d", name, OnlineScore[base + r]), 2);
    }

    if (showLives == 1 && !ScreenshotMode) {
        SetCol(255, 255, 255, 0.75f);
        SetSize(0.6f);
        int lives = int(Lives);
        if (lives > kMaxHearts) lives = kMaxHearts;
        float x0 = w / 2 - (lives - 1) * (kHeartStep / 2);
        for (int i = 0; i < lives; ++i) DrawImg(Img::Options, x0 + kHeartsX + kHeartStep * i, kBestsY, OptionIcon::Life);
    }
}

void MyGame::ResetScoreboardDisplay() {
    BoardTick = 0;
    BoardPage = 0;
    BoardSlide = 0;
}

void MyGame::DisplayScoreboard() {
    float w = vscrWide, h = vscrHigh;
    const int64_t* board = ScoreTable + CurrentBoard() * kBoardStride;
    BoardTick += 1;
    if (BoardTick < 0 || BoardTick > kPageUpdates) {
        BoardTick = 0;
        BoardPage += 1;
    }
    if (BoardTick < kSlideUpdates) BoardSlide -= kSlideStep;
    if (BoardTick > kPageUpdates - kSlideUpdates) BoardSlide += kSlideStep;
    if (BoardSlide < -kPanelW) BoardSlide = -kPanelW;
    if (BoardSlide > kSlideOver) BoardSlide = kSlideOver;
    float px = float(int(BoardSlide + kPanelW / 2 + w - kPanelEdge));
    if (Settings[Setting::ReducedMotion] == 1) px = kPanelW / 2 + w - kPanelEdge - kPanelW;

    ResetDraw();
    SetCol(0, 0, 0, 0.5f);
    Rect(px, h / 2, kPanelW, kPanelH);
    SetCol(255, 255, 255, 1);
    SetSize(1.0f);
    if (BoardPage > kPageOnline) BoardPage = 0;
    if (BoardPage == kPageOnline && !HasOnlineScores) BoardPage = 0;
    if (BoardPage < 0) BoardPage = 0;

    float wobX = 4 * Sin(Mills() * 0.25f), wobY = -3 * Cos(Mills() * 0.4f);
    if (BoardPage == kPageOnline) {
        int base = CurrentBoard() * kBoardStride;
        Text(px, h / 2 + kHeadingY, "Top Online", 1);
        SetSize(0.75f);
        bool wobble = OnlineScore[base] > 0;
        for (int k = 0; k < kRows; ++k) {
            float y = h / 2 + kFirstRowY + kRowStep * k, dx = 0, dy = 0;
            if (wobble && OnlineScore[base + k] == board[kBest]) {
                dx = wobX;
                dy = wobY;
            }
            char name[16];
            std::memcpy(name, OnlineName[base + k], sizeof name);
            name[15] = 0;
            Text(px - kPanelW / 2 + kNameInset + dx, y + dy, name, 0);
            Text(px + kPanelW / 2 + dx, y + kScoreBelow + dy, fstr("%08d", OnlineScore[base + k]), 2);
        }
    } else {
        int first = BoardPage == kPageLast ? kLast : kBest;
        Text(px, h / 2 + kHeadingY, BoardPage == kPageLast ? "Last 5" : "Top 5", 1);
        for (int k = 0; k < kRows; ++k) {
            float y = h / 2 + kFirstRowY + kRowStep * k + kScoreBelow, dx = 0, dy = 0;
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
        BoardTick = kPageUpdates - kSlideUpdates;
    }
    if (Joy(Action::Button4) < kReleased && LastMouseDown == 0) BoardLatch = 0;
    if (Joy(Action::Button4) > kPressed && BoardLatch == 0) {
        BoardLatch = 1;
        BoardTick = kPageUpdates - kSlideUpdates;
    }
}
