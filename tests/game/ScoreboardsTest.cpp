// The player's name, name entry, the local scoreboards and their displays.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ScreenFixture.h"

namespace {

// Fixture for name entry and the local boards. It starts each test with every score zero, an 800
// by 600 virtual screen and the name-entry overlay open. The tests read each board as 20
// consecutive ScoreTable entries: the first five hold the best scores and the next five the most
// recent ones.
class Scoreboards : public ScreenTest {
protected:
    // Some tests call SetUp again at the top of each case, so it must fully reset the name cursor,
    // repeat timing and latches on every call.
    void SetUp() override {
        InputTest::SetUp();
        for (int64_t& v : ThisGame.ScoreTable) v = 0;
        ResetSettings(0);
        ThisGame.vscrWide = 800;
        ThisGame.vscrHigh = 600;
        ThisGame.NameCursor = 0;
        ThisGame.NameRepeat = 0;
        // The first repeat of a held wheel key comes 30 ticks after the press, which gives the 0
        // and 30 in HeldWheelRepeatTiming.
        ThisGame.NameDelay = 30;
        ThisGame.NameMoveLatch = ThisGame.NameButtonLatch = 0;
        ThisGame.Overlay = Screen::NameEntry;
        ThisGame.FlushGame();
    }
    // One tick of name entry with exactly these keys down.
    static void NameTick(std::initializer_list<int> keys) {
        // Poll must read the held keys before EnterYourName runs, or name entry would act on the
        // previous tick's input.
        Hold(keys);
        Poll();
        ThisGame.EnterYourName();
    }
    // Board 3 starts at ScoreTable[60]; Best covers entries 60..64 and Last covers entries 65..69.
    static int64_t* Board(int b) { return ThisGame.ScoreTable + b * 20; }
    static std::vector<int64_t> Best(int b) { return {Board(b), Board(b) + 5}; }
    static std::vector<int64_t> Last(int b) { return {Board(b) + 5, Board(b) + 10}; }
};

// Each PlayerName entry packs two 6-bit character codes: the even position in bits 0..5 and the
// odd one in bits 8..13. Positions 10 and 11 therefore land in PlayerName[5] as 2 | 63 << 8. Code
// 0 shows as a space, and a name made only of zero codes shows the prompt instead.
TEST_F(Scoreboards, ShowName) {
    EXPECT_EQ(ThisGame.ShowName(), "Enter Your Name");
    ThisGame.SetNameCode(0, 12);  // A
    ThisGame.SetNameCode(1, 13);  // B
    EXPECT_EQ(ThisGame.PlayerName[0], 12 | 13 << 8);
    EXPECT_EQ(ThisGame.ShowName(), "AB          ");
    ThisGame.SetNameCode(11, 63);
    ThisGame.SetNameCode(10, 2);
    EXPECT_EQ(ThisGame.ShowName(), "AB        0z");
    EXPECT_EQ(ThisGame.PlayerName[5], 2 | 63 << 8);
    for (int i = 0; i < 12; ++i) ThisGame.SetNameCode(i, 0);
    EXPECT_EQ(ThisGame.ShowName(), "Enter Your Name");
    // Bits outside the two 6-bit fields do not count as characters.
    ThisGame.PlayerName[3] = 64 | 128 << 8;
    EXPECT_EQ(ThisGame.ShowName(), "Enter Your Name");
}

// Name entry stands over the level background like the other overlays:
// the scrolling platform picture, twice, before the boxes.
TEST_F(Scoreboards, NameEntryDrawsThePlatformBackground) {
    // One frame is forced so the background is sure to be drawn; the frame count is put back at
    // the end so later tests see the original.
    const int saved = ASys.iFrames[Img::PlatformBg];
    ASys.iFrames[Img::PlatformBg] = 1;
    ASys.DrawTo = 0;
    NameTick({});
    int backgrounds = 0, firstBox = -1;
    // Each draw record is kRecord doubles long. The loop counts background images and notes where
    // the first box rectangle falls.
    for (int i = 0; i < ASys.DrawTo; ++i) {
        const double* r = &ASys.Draw[i * kRecord];
        if (r[DrawSlot::Code] == DrawCmd::Image && r[DrawSlot::Image] == Img::PlatformBg) {
            ++backgrounds;
            EXPECT_EQ(firstBox, -1) << "the background is drawn behind the boxes";
        }
        if (r[DrawSlot::Code] == DrawCmd::Rect && firstBox < 0) firstBox = i;
    }
    EXPECT_EQ(backgrounds, 2);
    ASys.iFrames[Img::PlatformBg] = saved;
}

// Up adds 63, which is one step back modulo 64, and Down adds 1. The repeat gaps are 30, 22, 14,
// 6, 2, 2 and 2 ticks: each gap is 8 shorter than the one before, down to a floor of 2.
TEST_F(Scoreboards, HeldWheelRepeatTiming) {
    struct Case {
        int key;
        int step;  // code change per step
    };
    for (Case c : {Case{Key::Up, 63}, Case{Key::Down, 1}}) {
        // SetUp is rerun so the second key starts from code 0 with fresh timing.
        SetUp();
        std::vector<int> steps;
        int before = ThisGame.NameCode(0);
        for (int tick = 0; tick < 80; ++tick) {
            NameTick({c.key});
            int now = ThisGame.NameCode(0);
            if (now != before) {
                EXPECT_EQ(now, (before + c.step) % 64);
                steps.push_back(tick);
            }
            before = now;
        }
        EXPECT_EQ(steps, (std::vector<int>{0, 30, 52, 66, 72, 74, 76, 78}));
        // Letting go starts the timing afresh.
        NameTick({});
        // After one tick released, the very first held tick steps at once, as tick 0 did.
        NameTick({c.key});
        EXPECT_NE(ThisGame.NameCode(0), before);
    }
}

// A release tick comes before each press because the buttons act only on the tick they go down.
TEST_F(Scoreboards, NameEntryCursorAndButtons) {
    NameTick({Key::Down});  // "-" at 0
    NameTick({});
    NameTick({Key::Z});     // Button 1: next position takes the same character
    EXPECT_EQ(ThisGame.NameCursor, 1);
    EXPECT_EQ(ThisGame.NameCode(1), 1);
    NameTick({Key::Z});     // held: nothing more
    EXPECT_EQ(ThisGame.NameCursor, 1);
    NameTick({});
    NameTick({Key::X});     // Button 2: blank here, one back
    EXPECT_EQ(ThisGame.NameCode(1), 0);
    EXPECT_EQ(ThisGame.NameCursor, 0);
    NameTick({});
    NameTick({Key::X});     // at 0: cleared and stays
    EXPECT_EQ(ThisGame.NameCode(0), 0);
    EXPECT_EQ(ThisGame.NameCursor, 0);
    NameTick({});
    // Left at position 0 wraps to position 11. The second Left tick does not move the cursor again
    // while the key stays down.
    NameTick({Key::Left});  // wraps to the last position
    EXPECT_EQ(ThisGame.NameCursor, 11);
    NameTick({Key::Left});
    EXPECT_EQ(ThisGame.NameCursor, 11);
    NameTick({});
    NameTick({Key::Down});
    NameTick({});
    NameTick({Key::Z});     // Button 1 at the last position does nothing
    EXPECT_EQ(ThisGame.NameCursor, 11);
    EXPECT_EQ(ThisGame.NameCode(0), 0);
    NameTick({});
    NameTick({Key::Right});
    EXPECT_EQ(ThisGame.NameCursor, 0);
    EXPECT_EQ(ThisGame.Overlay, Screen::NameEntry);
}

// Every exit key returns to Options and resets the cursor to 0. It also sets the Select lock, so
// the same press does not act on the screen that opens.
TEST_F(Scoreboards, LeavingNameEntry) {
    struct Case {
        const char* what;
        int key;
    };
    const Case cases[] = {{"Return", Key::Return}, {"Escape", Key::Escape}, {"Button 3", Key::C}, {"Button 4", Key::V}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        NameTick({Key::Right});
        NameTick({});
        ASSERT_EQ(ThisGame.NameCursor, 1);
        NameTick({c.key});
        EXPECT_EQ(ThisGame.Overlay, Screen::Options);
        EXPECT_EQ(ThisGame.NameCursor, 0);
        EXPECT_EQ(ThisGame.KeyLock[Lock::Select], 1);  // the press does not act on the options screen
        EXPECT_EQ(ThisGame.NameCode(2), 0);  // Return (also Button 1) did not copy a character
    }
}

// The score is truncated on entry, so 650.9 is stored as 650. A score equal to the fifth best does
// not enter, and one equal to the best goes in second. Last 5 always shifts: the newest score goes
// first and the oldest drops off. Only a new first place that is non-zero clears HasOnlineScores.
TEST_F(Scoreboards, ScoresEnterTheBoardOfThePath) {
    struct Case {
        const char* what;
        std::vector<int64_t> best;
        float score;
        std::vector<int64_t> bestAfter;
        bool submitted;
    };
    const Case cases[] = {
        {"new best", {500, 400, 300, 200, 100}, 650.9f, {650, 500, 400, 300, 200}, true},
        {"second best", {500, 400, 300, 200, 100}, 450, {500, 450, 400, 300, 200}, false},
        {"equal to the fifth", {500, 400, 300, 200, 100}, 100, {500, 400, 300, 200, 100}, false},
        {"just above the fifth", {500, 400, 300, 200, 100}, 101, {500, 400, 300, 200, 101}, false},
        {"equal to the best", {500, 400, 300, 200, 100}, 500, {500, 500, 400, 300, 200}, false},
        {"score 0 on an empty board", {0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0}, false},
        {"first score", {0, 0, 0, 0, 0}, 5, {5, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int64_t& v : ThisGame.ScoreTable) v = 0;
        for (int k = 0; k < 5; ++k) Board(3)[k] = c.best[k];
        for (int k = 0; k < 5; ++k) Board(3)[5 + k] = 10 + k;
        ThisGame.Settings[Setting::Path] = 3;
        ThisGame.Score = c.score;
        // A submission always starts by hiding the online table.
        ThisGame.HasOnlineScores = 1;
        ThisGame.HandleDefaultScoreboards();
        EXPECT_EQ(Best(3), c.bestAfter);
        EXPECT_EQ(Last(3), (std::vector<int64_t>{int64_t(c.score), 10, 11, 12, 13}));
        EXPECT_EQ(ThisGame.HasOnlineScores == 0, c.submitted);
        // Boards 0 to 2 must stay empty: only the board of the chosen path changes.
        for (int b : {0, 1, 2}) EXPECT_EQ(Best(b), (std::vector<int64_t>(5, 0)));
    }
}

// NextLocalBest gives the index of the best entry the score has not beaten yet. A score of 100
// ties the fifth (100), so it still has index 4 to beat; 101 must next beat the fourth (200),
// index 3. A score past the best gives 0. nth turns the index plus one into an ordinal.
TEST_F(Scoreboards, ScoreLineNamesTheNextToBeat) {
    for (int k = 0; k < 5; ++k) Board(2)[k] = 500 - 100 * k;  // 500 400 300 200 100
    struct Case {
        float score;
        int local;
    };
    const Case cases[] = {{0, 4}, {100, 4}, {101, 3}, {250, 2}, {450, 0}, {500, 0}, {999, 0}};
    for (const Case& c : cases) EXPECT_EQ(ThisGame.NextLocalBest(c.score), c.local) << c.score;
    EXPECT_STREQ(ThisGame.nth(ThisGame.NextLocalBest(0) + 1), "5th");
    EXPECT_STREQ(ThisGame.nth(ThisGame.NextLocalBest(999) + 1), "1st");

    // The online entries are set at 40..44. A score of 3500 beats 3000 but not 4000, so the next
    // one to beat is index 1.
    for (int k = 0; k < 5; ++k) ThisGame.OnlineScore[40 + k] = 5000 - 1000 * k;
    EXPECT_EQ(ThisGame.NextOnlineBest(0), 4);
    EXPECT_EQ(ThisGame.NextOnlineBest(3500), 1);
    EXPECT_EQ(ThisGame.NextOnlineBest(9999), 0);

    // The shown score closes a quarter of the gap each tick and snaps
    // when within 1.
    ThisGame.Score = 100;
    ThisGame.ShownScore = 0;
    // The shown score goes 0, then 25 (a quarter of 100), then 25 + 75 / 4 = 43.75. From 99.5 the
    // gap is under 1, so it snaps to 100.
    ThisGame.DefaultScoreDisplay(1);
    EXPECT_FLOAT_EQ(ThisGame.ShownScore, 25);
    ThisGame.DefaultScoreDisplay(1);
    EXPECT_FLOAT_EQ(ThisGame.ShownScore, 43.75f);
    ThisGame.ShownScore = 99.5f;
    ThisGame.DefaultScoreDisplay(1);
    EXPECT_FLOAT_EQ(ThisGame.ShownScore, 100);
}

// The panel slides in over 30 ticks to -180 and has slid back out to 64 by tick 300. Each page
// lasts 301 ticks. The pages go 0, 1, 0 without online scores and reach page 2 once
// HasOnlineScores is set.
TEST_F(Scoreboards, PanelPagesAndSlide) {
    ThisGame.ResetScoreboardDisplay();
    ThisGame.LastMouseDown = 0;
    for (int t = 0; t < 30; ++t) ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardSlide, -180);  // slid fully in
    EXPECT_EQ(ThisGame.BoardPage, 0);
    for (int t = 30; t < 300; ++t) ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardSlide, 64);  // slid out again
    ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardPage, 1);  // "Last 5"
    for (int t = 0; t < 301; ++t) ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardPage, 0);  // no online scores: page 2 is skipped
    ThisGame.HasOnlineScores = 1;
    for (int t = 0; t < 602; ++t) ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardPage, 2);  // "Top Online"

    // Button 4 skips to the slide-out, once per press.
    ThisGame.ResetScoreboardDisplay();
    ThisGame.DisplayScoreboard();
    // Pressing Button 4 jumps BoardTick to 270, where the slide-out starts. Keeping it held on the
    // next tick only advances the count to 271.
    Hold({Key::V});
    Poll();
    ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardTick, 270);
    ThisGame.DisplayScoreboard();
    EXPECT_EQ(ThisGame.BoardTick, 271);
}

}  // namespace
