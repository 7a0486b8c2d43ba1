// The options screen: cursor and scrolling, sliders, toggles and action
// rows by keys and by pointer, the ways to leave it, and the debug line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "ScreenFixture.h"
#include "VelkSys.h"

namespace {

namespace fs = std::filesystem;

// Rows, counting rows only.
constexpr int kBackRow = 0, kSfxRow = 1, kMusicRow = 2, kNameRow = 3, kMotionRow = 5, kControllerRow = 7,
              kInvertRow = 8, kDebugRow = 9, kRows = 10;

// Heights of the rows once the list has settled: rows take 86, headings 56,
// from 64; the first update scrolls by 16 to bring the focused "Back" row
// 80 pixels down.
constexpr float kSfxY = 206 + 16, kMusicY = 292 + 16, kMotionY = 662 + 16;

class Options : public ScreenTest {
protected:
    void SetUp() override {
        OpenScreen(Screen::Options, true);
        ThisGame.MenuState = MenuPage::Buttons;
        ThisGame.OptCursor = 0;
        ThisGame.OptScroll = 0;
        ThisGame.DebugMode = 0;
        ThisGame.HasOnlineScores = 0;
        Tick({});
        ASSERT_EQ(ThisGame.OptScroll, 16);
    }
    void CursorTo(int row) {
        for (int i = 0; i < 20 && ThisGame.OptCursor < row; ++i) Press(Key::Down);
        for (int i = 0; i < 20 && ThisGame.OptCursor > row; ++i) Press(Key::Up);
        ASSERT_EQ(ThisGame.OptCursor, row);
    }
    bool SettingsSaved() const { return fs::exists(dir + "/Settings.sav"); }

};

TEST_F(Options, CursorStopsAtBothEnds) {
    Press(Key::Up);
    EXPECT_EQ(ThisGame.OptCursor, 0);
    EXPECT_EQ(ThisGame.OptCount, kRows);
    for (int i = 0; i < kRows + 3; ++i) Press(Key::Down);
    EXPECT_EQ(ThisGame.OptCursor, kRows - 1);
    // Held, the cursor moves once.
    CursorTo(kSfxRow);
    for (int i = 0; i < 5; ++i) Tick({Key::Down});
    EXPECT_EQ(ThisGame.OptCursor, kSfxRow + 1);
}

TEST_F(Options, SliderConfirmMutesAndRestoresFull) {
    CursorTo(kSfxRow);
    // Return, Button 1's other keys and Button 2 all confirm.
    struct Step {
        int key;
        int after;
    } steps[] = {{Key::Return, 0}, {Key::Return, 10}, {Key::X, 0}, {Key::Z, 10}, {Key::Z, 0}};
    for (const Step& s : steps) {
        Tick({s.key});
        Tick({s.key});  // held: one switch only
        EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], s.after) << s.key;
        Tick({});
    }
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);  // the other slider untouched
}

TEST_F(Options, SliderStepsWithLeftAndRightWithinItsRange) {
    CursorTo(kMusicRow);
    Tick({Key::Left});
    Tick({Key::Left});  // held: one step
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 6);
    Tick({});
    ThisGame.Settings[Setting::MusicVolume] = 0;
    Press(Key::Left);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 0);
    EXPECT_EQ(ThisGame.KeyLock[Lock::LeftRight], 0);  // nothing happened, nothing to release
    ThisGame.Settings[Setting::MusicVolume] = 10;
    Press(Key::Right);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 10);
    ThisGame.Settings[Setting::MusicVolume] = 9;
    Press(Key::Right);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 10);
    // A value a settings file brought from outside the range is put back on
    // the bar.
    ThisGame.Settings[Setting::MusicVolume] = 55;
    Tick({});
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 10);
    ThisGame.Settings[Setting::MusicVolume] = -4;
    Tick({});
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 0);
}

TEST_F(Options, TogglesFlipTheirSettings) {
    struct Case {
        int row;
        int entry;
        const char* shown0;
        const char* shown1;
    } cases[] = {
        {kMotionRow, Setting::ReducedMotion, "Normal", "Less Motion"},
        {kInvertRow, Setting::InvertY, "Normal", "Inverted"},
        {kDebugRow, Setting::DebugLine, "Off", "On"},
    };
    LoadTestFont();
    ThisGame.vscrHigh = 1400;  // every row in view: no scrolling
    for (const Case& c : cases) {
        CursorTo(c.row);
        Tick({});
        EXPECT_TRUE(Drew(c.shown0)) << c.row;
        Tick({Key::Return});
        Tick({Key::Return});
        EXPECT_EQ(ThisGame.Settings[c.entry], 1) << c.row;
        Tick({});
        EXPECT_TRUE(Drew(c.shown1)) << c.row;
        Press(Key::X);
        EXPECT_EQ(ThisGame.Settings[c.entry], 0) << c.row;
    }
    EXPECT_EQ(ThisGame.Overlay, Screen::Options);
}

TEST_F(Options, DebugStatsRowSetsTheLineAtOnceAndF1LeavesTheSetting) {
    ThisGame.vscrHigh = 1400;
    CursorTo(kDebugRow);
    Press(Key::Return);
    EXPECT_EQ(ThisGame.Settings[Setting::DebugLine], 1);
    EXPECT_EQ(ThisGame.DebugMode, 1);
    Press(Key::Escape);
    ASSERT_EQ(ThisGame.Overlay, Screen::None);

    // On the title menu F1 hides the line; the setting keeps its value ...
    Press(Key::F1);
    EXPECT_EQ(ThisGame.DebugMode, 0);
    EXPECT_EQ(ThisGame.Settings[Setting::DebugLine], 1);
    // ... until the options are opened from the title row again.
    ThisGame.MenuSel = 1;
    Press(Key::Z);
    ASSERT_EQ(ThisGame.Overlay, Screen::Options);
    EXPECT_EQ(ThisGame.Settings[Setting::DebugLine], 0);
    EXPECT_EQ(ThisGame.OptCursor, 0);
}

TEST_F(Options, FocusedRowScrollsIntoViewOnAShortWindow) {
    ThisGame.vscrHigh = 300;
    auto settle = [this](std::vector<int>& steps) {
        for (int i = 0; i < 200; ++i) {
            const int before = ThisGame.OptScroll;
            Tick({});
            const int step = ThisGame.OptScroll - before;
            if (step == 0) return;
            steps.push_back(step);
        }
    };
    std::vector<int> steps;
    for (int row = 1; row < kRows; ++row) {
        Press(Key::Down);
        settle(steps);
        // The focused bar is drawn 8 above its layout height.
        const int y = ThisGame.OptCursorY + 8;
        EXPECT_GE(y, 80) << row;
        EXPECT_LE(y, 300 - 80) << row;
    }
    EXPECT_LT(ThisGame.OptScroll, -700);
    for (int s : steps) EXPECT_EQ(s, -16);
    steps.clear();
    CursorTo(kBackRow);
    settle(steps);
    EXPECT_GE(ThisGame.OptCursorY + 8, 80);
    for (int s : steps) EXPECT_EQ(s, 16);
}

TEST_F(Options, PointerFocusesFirstActsSecond) {
    ThisGame.vscrHigh = 1400;
    Tap(400, kMotionY);
    EXPECT_EQ(ThisGame.OptCursor, kMotionRow);
    EXPECT_EQ(ThisGame.Settings[Setting::ReducedMotion], 0);
    // The focused bar is drawn 8 up and left; a second tap there toggles,
    // and holding the pointer does not toggle again.
    Tick({}, true, 392, kMotionY - 8);
    Tick({}, true, 392, kMotionY - 8);
    EXPECT_EQ(ThisGame.Settings[Setting::ReducedMotion], 1);
    Tick({}, false, 392, kMotionY - 8);
    // Tapping outside every row changes nothing.
    Tap(60, 30);
    EXPECT_EQ(ThisGame.OptCursor, kMotionRow);
    EXPECT_EQ(ThisGame.Settings[Setting::ReducedMotion], 1);
}

TEST_F(Options, PointerOnTheMarksSetsAndDragsTheSlider) {
    Tap(400, kMusicY);  // focus only
    ASSERT_EQ(ThisGame.OptCursor, kMusicRow);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);
    // Marks sit w = 320 / 11 apart from the bar's centre - 160 + w, the bar
    // drawn at 392 while focused.
    const float w = 320.0f / 11, y = kMusicY - 8;
    auto mark = [w](int k) { return 392 - 160 + w + k * w; };
    Tick({}, true, mark(3), y);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 3);
    for (int k = 4; k <= 9; ++k) Tick({}, true, mark(k), y);  // dragged along the bar
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 9);
    Tick({}, false, mark(9), y);
    // On a row that is not focused the marks do nothing: the tap focuses.
    Tap(mark(0), kSfxY);
    EXPECT_EQ(ThisGame.OptCursor, kSfxRow);
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 7);
}

TEST_F(Options, DraggingElsewhereScrollsTheList) {
    // A row in the middle is focused, so that auto-scroll stays out of it.
    CursorTo(kMusicRow);
    const int before = ThisGame.OptScroll;
    Tick({}, true, 700, 500);
    for (int y = 490; y >= 400; y -= 10) Tick({}, true, 700, y);
    EXPECT_EQ(ThisGame.OptScroll - before, -100);
    Tick({}, false, 700, 400);
    EXPECT_EQ(ThisGame.KeyLock[Lock::Activate], 0);  // released: rows answer again
    EXPECT_EQ(ThisGame.OptCursor, kMusicRow);
}

// Back/Select always sends the scores; the other ways out send them only
// when the player has a new name since the options opened, so that a
// player who just named themselves gets the online table at once.
TEST_F(Options, EveryWayOutSavesAndSendsTheScoresAfterANameChange) {
    struct Case {
        const char* how;
        int key;
        bool renamed, sends;
    } cases[] = {
        {"Back row", Key::Return, false, false},     {"Back row, renamed", Key::Return, true, true},
        {"Back/Select", Key::Backspace, false, true}, {"Back/Select, renamed", Key::Backspace, true, true},
        {"Escape", Key::Escape, false, false},       {"Escape, renamed", Key::Escape, true, true},
    };
    std::vector<std::string> requests;
    ASys.URLTransport = [&requests](const std::string&, const std::string& request) {
        requests.push_back(request);
        return std::string();
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        requests.clear();
        ThisGame.Settings[Setting::SfxVolume] = 3;
        const int codes[3] = {12, 38 + 13, 38 + 13};  // "Ann" in the name alphabet
        for (int i = 0; i < 12; ++i) ThisGame.SetNameCode(i, i < 3 ? codes[i] : 0);
        ThisGame.NameAtOptionsOpen = ThisGame.ShowName();  // as opening the options records it
        ASSERT_EQ(ThisGame.NameAtOptionsOpen, "Ann         ");
        if (c.renamed) ThisGame.SetNameCode(3, 12 + 1);  // "AnnB", as name entry leaves it
        ThisGame.HasOnlineScores = 1;  // the score exchange clears it first thing
        StartLog();
        Tick({c.key});
        for (int i = 0; i < 5000 && ThisGame.OnlineScoresBusy(); ++i) {
            ThisGame.PumpOnlineScores();
            usleep(1000);
        }
        std::string log = TakeLog();
        EXPECT_EQ(ThisGame.Overlay, Screen::None) << c.how;
        ASSERT_TRUE(SettingsSaved()) << c.how;
        EXPECT_EQ(ThisGame.OnlineScoresBusy(), 0) << c.how;
        EXPECT_EQ(requests.size(), c.sends ? 1u : 0u) << c.how;
        EXPECT_EQ(ThisGame.HasOnlineScores, c.sends ? 0 : 1) << c.how;
        EXPECT_EQ(log.find("Sending Highscores") != std::string::npos, c.sends) << c.how << log;
        // The record sent carries the name as it is now.
        if (c.sends && !requests.empty()) {
            EXPECT_NE(requests[0].find(ThisGame.EscapeURLData(ThisGame.ScrambleTxt(ThisGame.ScoreRecord(0)))),
                      std::string::npos)
                << c.how;
        }
        // The key that closed the screen is locked for the screen below.
        EXPECT_EQ(ThisGame.KeyLock[Lock::Select], 1) << c.how;
    }
    ASys.URLTransport = nullptr;
    ThisGame.NameAtOptionsOpen.clear();
}

TEST_F(Options, AControllerDrivesTheList) {
    ThisGame.MixJoy = 1;  // as the framework starts
    PlugEngaged(0);
    auto pad = [this](std::initializer_list<int> buttons) { PadPress(buttons, [this] { Tick({}); }); };
    pad({12});  // d-pad down
    EXPECT_EQ(ThisGame.OptCursor, kSfxRow);
    pad({0});  // Button 1: the mute switch
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 0);
    pad({11});  // d-pad right
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 1);
    pad({6});  // back: leaves and saves
    EXPECT_EQ(ThisGame.Overlay, Screen::None);
    EXPECT_TRUE(SettingsSaved());
    Feed.pad[0] = InputPad{};
    ThisGame.MixJoy = 0;
}

TEST_F(Options, EscapeHeldWhenTheyOpenDoesNotCloseThem) {
    // From the pause menu, Start (Escape) on the options button; from name
    // entry, Escape back to the options. Both arrive with Escape held.
    struct Case {
        const char* from;
        int gameMode, paused, overlay, pauseSel;
    } cases[] = {{"pause menu", Mode::Play, 1, Screen::None, PauseItem::Options},
                 {"name entry", Mode::Menu, 0, Screen::NameEntry, 0}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        ThisGame.GameMode = c.gameMode;
        ThisGame.Paused = c.paused;
        ThisGame.Overlay = c.overlay;
        ThisGame.PauseSel = c.pauseSel;
        ThisGame.NameButtonLatch = 0;
        Tick({Key::Escape});
        ASSERT_EQ(ThisGame.Overlay, Screen::Options) << c.from;
        for (int i = 0; i < 5; ++i) Tick({Key::Escape});
        EXPECT_EQ(ThisGame.Overlay, Screen::Options) << c.from;
        Tick({});
        Press(Key::Escape);  // let go and pressed again: leaves
        EXPECT_EQ(ThisGame.Overlay, Screen::None) << c.from;
        EXPECT_EQ(ThisGame.Paused, c.paused) << c.from;
    }
    ThisGame.GameMode = Mode::Menu;
    ThisGame.Paused = 0;
}

TEST_F(Options, ActionRowsOpenTheirScreensAndSave) {
    ThisGame.vscrHigh = 1400;
    CursorTo(kNameRow);
    Press(Key::Return);
    EXPECT_EQ(ThisGame.Overlay, Screen::NameEntry);
    EXPECT_EQ(ThisGame.OptCursor, 0);
    EXPECT_TRUE(SettingsSaved());

    TearDown();
    SetUp();
    ThisGame.vscrHigh = 1400;
    ThisGame.RedefState = 2;
    ThisGame.RedefRow = 3;
    CursorTo(kControllerRow);
    // Return opens the screen; held on, it does not start a capture there.
    for (int i = 0; i < 4; ++i) Tick({Key::Return});
    EXPECT_EQ(ThisGame.Overlay, Screen::Redefine);
    EXPECT_EQ(ThisGame.RedefState, 0);
    EXPECT_EQ(ThisGame.RedefRow, 3);  // the selection stays between visits
    EXPECT_TRUE(SettingsSaved());
    Tick({});
    Tick({Key::Return});
    EXPECT_EQ(ThisGame.RedefState, 2);  // pressed again, it does
}

// A name typed as a person types it: every input held for about 130 ms
// (8 updates) and let go for about 100 ms, from the "Online Name" row and
// back. The input that opens name entry is still held when it opens, and
// must be let go before it acts there: Return would close it at once and
// Button 1 would skip the first box.
TEST_F(Options, NameEnteredWithHeldKeysOrAControllerReachesTheSettings) {
    struct Input {
        int key, padButton;  // one of the two; -1 for none
    };
    struct Case {
        const char* how;
        Input open, up, next, leave;
    } cases[] = {
        {"Return, keys", {Key::Return, -1}, {Key::Up, -1}, {Key::Z, -1}, {Key::Return, -1}},
        {"Z, keys", {Key::Z, -1}, {Key::Up, -1}, {Key::Z, -1}, {Key::Escape, -1}},
        // Pad: Button 1 (0), d-pad up (10), Button 3 (2) to finish.
        {"controller", {-1, 0}, {-1, 10}, {-1, 0}, {-1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        SetUp();
        ThisGame.MixJoy = 1;
        PlugEngaged(0);
        auto hold = [this](Input in) {
            for (int i = 0; i < 8; ++i) {
                if (in.padButton >= 0) Plug(0, {}, {in.padButton});
                Tick(in.key >= 0 ? std::initializer_list<int>{in.key} : std::initializer_list<int>{});
            }
            Plug(0);
            for (int i = 0; i < 6; ++i) Tick({});
        };
        CursorTo(kNameRow);
        hold(c.open);
        ASSERT_EQ(ThisGame.Overlay, Screen::NameEntry) << "name entry stays open";
        EXPECT_EQ(ThisGame.NameCursor, 0) << "still on the first box";
        hold(c.up);    // "z" in the first box
        hold(c.next);  // on to the second, which takes the "z"
        hold(c.up);    // "y" there
        EXPECT_EQ(ThisGame.NameCursor, 1);
        hold(c.leave);
        EXPECT_EQ(ThisGame.Overlay, Screen::Options) << "back in the options, which the held input did not leave";
        EXPECT_EQ(ThisGame.ShowName(), "zy          ");
        hold(c.leave.padButton == 2 ? Input{-1, 6} : Input{Key::Escape, -1});  // leave the options: saves
        EXPECT_EQ(ThisGame.Overlay, Screen::None);
        for (int i = 0; i < 6; ++i) ThisGame.PlayerName[i] = 0;
        ThisGame.Load();
        EXPECT_EQ(ThisGame.ShowName(), "zy          ");
        Feed.pad[0] = InputPad{};
        ThisGame.MixJoy = 0;
    }
}

TEST_F(Options, NameRowShowsTheNameAndCornersAreMarked) {
    LoadTestFont();
    Tick({});
    EXPECT_TRUE(Drew("Enter Your Name"));
    EXPECT_TRUE(Drew("SFX Volume"));
    EXPECT_TRUE(Drew("Sound"));
    // The four 8 x 8 corner squares, last of the frame.
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < ASys.DrawTo; ++i) {
        const double* r = &ASys.Draw[i * kRecord];
        if (r[DrawSlot::Code] == DrawCmd::Rect && r[DrawSlot::W] == 8)
            corners.push_back({r[DrawSlot::X] + 400, r[DrawSlot::Y] + 300});
    }
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], std::make_pair(0.0, 0.0));
    EXPECT_EQ(corners[1], std::make_pair(0.0, 600.0));
    EXPECT_EQ(corners[2], std::make_pair(800.0, 0.0));
    EXPECT_EQ(corners[3], std::make_pair(800.0, 600.0));
}

}  // namespace
