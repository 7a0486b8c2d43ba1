// The key redefinition screen: moving over the controller, capturing an
// input for an action, the test period, leaving by "Save", and settings
// changed on the options and redefinition screens surviving a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "ScreenFixture.h"

namespace {

namespace fs = std::filesystem;

class Redefine : public ScreenTest {
protected:
    void SetUp() override {
        OpenScreen(Screen::Redefine, true);
        ThisGame.RedefRow = 0;
        ThisGame.RedefCol = 0;
        ThisGame.RedefState = 0;
        ThisGame.RedefLock = -1;
        ThisGame.RedefTimeout = 0;
        ThisGame.RedefTest = 0;
        ThisGame.RedefLatch = 0;
        ThisGame.OptCursor = 0;
        ThisGame.OptScroll = 0;
    }

    static void Select(int row, int col) {
        ThisGame.RedefRow = row;
        ThisGame.RedefCol = col;
    }
    // The codes bound to an action, newest first.
    static std::vector<int> Bindings(int action) {
        std::vector<int> codes;
        for (int slot = kBindingSlots - 1; slot >= 0; --slot)
            if (ThisGame.KeyValue(action, slot) > 0) codes.push_back(ThisGame.KeyValue(action, slot));
        return codes;
    }
    static bool Bound(int action, int code) {
        for (int c : Bindings(action))
            if (c == code) return true;
        return false;
    }

};

TEST_F(Redefine, SelectionWrapsRowsAndClampsColumns) {
    struct Step {
        int key;
        int row, col, entry;
    };
    const Step path[] = {
        {Key::Up, -1, 0, -1},    // row 0 -> "Test"
        {Key::Up, -2, 0, -2},    // "Save"
        {Key::Up, 4, 0, 9},      // wraps to Back/Select
        {Key::Right, 4, 1, 8},   // Start
        {Key::Down, -2, 0, -2},  // wraps to "Save", one column only
        {Key::Down, -1, 0, -1},
        {Key::Down, 0, 0, 14},
        {Key::Down, 1, 0, 0},
        {Key::Down, 2, 0, 3},
        {Key::Right, 2, 1, 1},
        {Key::Right, 2, 2, 12},
        {Key::Right, 2, 3, 11},
        {Key::Right, 2, 3, 11},  // stops at the row's end
        {Key::Up, 1, 1, 13},     // clamped to the shorter row
        {Key::Up, 0, 1, 15},
        {Key::Left, 0, 0, 14},
        {Key::Left, 0, 0, 14},
    };
    for (const Step& s : path) {
        Tick({s.key});
        Tick({s.key});  // held: one step only
        Tick({});
        EXPECT_EQ(ThisGame.RedefRow, s.row) << s.key;
        EXPECT_EQ(ThisGame.RedefCol, s.col) << s.key;
        EXPECT_EQ(ThisGame.RedefSelected(), s.entry) << s.key;
    }
    EXPECT_EQ(ThisGame.Overlay, Screen::Redefine);
}

TEST_F(Redefine, CaptureIgnoresTheOpeningKeyUntilLetGo) {
    Select(1, 0);  // Up
    StartLog();
    Tick({Key::Return});
    ASSERT_EQ(ThisGame.RedefState, 2);
    for (int i = 0; i < 5; ++i) Tick({Key::Return});
    EXPECT_EQ(ThisGame.RedefState, 2);
    EXPECT_TRUE(Bound(Action::Button1, Key::Return));
    // Another key pressed while Return is still held is taken.
    Tick({Key::Return, Key::Q});
    EXPECT_EQ(TakeLog(), "Button Caught " + std::to_string(Key::Q) + "\n");
    EXPECT_EQ(ThisGame.RedefState, 0);
    EXPECT_EQ(Bindings(Action::Up).front(), Key::Q);
    EXPECT_TRUE(Bound(Action::Button1, Key::Return));

    // Released and pressed again, the opening key itself is taken.
    Tick({});
    Select(2, 0);  // Left
    Tick({Key::Return});
    Tick({Key::Return});
    Tick({Key::Return});
    Tick({});
    ASSERT_EQ(ThisGame.RedefState, 2);
    StartLog();
    Tick({Key::Return});
    EXPECT_EQ(TakeLog(), "Button Caught " + std::to_string(Key::Return) + "\n");
    EXPECT_EQ(Bindings(Action::Left).front(), Key::Return);
    EXPECT_FALSE(Bound(Action::Button1, Key::Return));  // moved, not copied
}

TEST_F(Redefine, BindingAKeyUsedElsewhereMovesItInTheLists) {
    LoadTestFont();
    Select(3, 1);  // Button 1
    Press(Key::Z);
    ASSERT_EQ(ThisGame.RedefState, 2);
    Tick({});
    Tick({});
    Tick({Key::X});  // X belonged to Button 2
    EXPECT_TRUE(Bound(Action::Button1, Key::X));
    EXPECT_FALSE(Bound(Action::Button2, Key::X));
    // The list shows the newest binding lowest, at the controller's height
    // less 128 (600 - 112 - 128 = 360).
    Tick({});
    bool lowest = false;
    for (const DrawnText& t : TextsDrawn())
        if (t.text == "[ X ]") lowest = t.y + 300 == 360;
    EXPECT_TRUE(lowest);
    Select(2, 3);  // Button 2
    Tick({});
    EXPECT_FALSE(Drew("[ X ]"));
    EXPECT_TRUE(Drew("[ L ]"));
}

TEST_F(Redefine, CaptureGivesUpAfter360Updates) {
    LoadTestFont();
    Select(0, 1);  // Right Shoulder
    const std::vector<int> before = Bindings(Action::RightShoulder);
    Press(Key::Z);
    EXPECT_TRUE(Drew("Hit button for"));
    EXPECT_TRUE(Drew("Right Shoulder"));
    int updates = 1;  // the release of Z above
    while (ThisGame.RedefState == 2 && updates < 1000) {
        Tick({});
        updates++;
    }
    EXPECT_EQ(updates, 360);
    EXPECT_EQ(Bindings(Action::RightShoulder), before);
    EXPECT_EQ(ThisGame.RedefTimeout, 0);
    // Browsing again.
    Press(Key::Down);
    EXPECT_EQ(ThisGame.RedefRow, 1);
}

TEST_F(Redefine, TestPeriodCountsDownShowsPressesAndHoldsTheSelection) {
    LoadTestFont();
    Select(-1, 0);
    Press(Key::Z);
    ASSERT_GT(ThisGame.RedefTest, 0);
    // The countdown is the size-2 number at the screen's centre.
    std::vector<std::string> shown;
    int updates = 0;
    bool grew = false;
    while (ThisGame.RedefTest > 0 && updates < 1000) {
        Tick({updates % 2 ? Key::Down : Key::Right});
        updates++;
        for (const DrawnText& t : TextsDrawn())
            if (t.y == 0 && (shown.empty() || shown.back() != t.text)) shown.push_back(t.text);
        // Right held shows on the pad: its square at 40 right of the pad's
        // centre (250, 488) is drawn 50 wide instead of 40.
        for (int i = 0; i < ASys.DrawTo; ++i) {
            const double* r = &ASys.Draw[i * kRecord];
            if (r[DrawSlot::Code] == DrawCmd::Rect && r[DrawSlot::X] + 400 == 290 && r[DrawSlot::Y] + 300 == 488 &&
                r[DrawSlot::W] == 50)
                grew = true;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_GE(updates, 355);
    EXPECT_LE(updates, 360);
    EXPECT_TRUE(grew);
    EXPECT_EQ(ThisGame.RedefRow, -1);  // nothing moved meanwhile
    Tick({});
    Press(Key::Down);
    EXPECT_EQ(ThisGame.RedefRow, 0);
}

TEST_F(Redefine, AControllerNavigatesAndItsButtonsAreCaptured) {
    LoadTestFont();
    ThisGame.MixJoy = 1;  // as the framework starts: controllers count for the fixed slots
    PlugEngaged(0);
    auto pad = [this](std::initializer_list<int> buttons) { PadPress(buttons, [this] { Tick({}); }); };
    // The screen answers the standard layout whatever the bindings: d-pad
    // down three times and right once reach Button 1, pad button 0 captures.
    pad({12});
    pad({12});
    pad({12});
    pad({11});
    ASSERT_EQ(ThisGame.RedefSelected(), Action::Button1);
    pad({0});
    ASSERT_EQ(ThisGame.RedefState, 2);
    Tick({});
    Tick({});
    StartLog();
    Plug(0, {}, {3});
    Tick({});
    EXPECT_EQ(TakeLog(), "Button Caught " + std::to_string(PadCode(0, 3)) + "\n");
    Plug(0);
    Tick({});
    // One binding per controller: 503 replaces 500, and leaves Button 4.
    EXPECT_TRUE(Bound(Action::Button1, PadCode(0, 3)));
    EXPECT_FALSE(Bound(Action::Button1, PadCode(0, 0)));
    EXPECT_TRUE(Bound(Action::Button1, PadCode(1, 0)));
    EXPECT_FALSE(Bound(Action::Button4, PadCode(0, 3)));
    EXPECT_TRUE(Drew("Joy 1 Button 3"));
    EXPECT_FALSE(Drew("Joy 1 Button 0"));
    Feed.pad[0] = InputPad{};
    ThisGame.MixJoy = 0;
}

TEST_F(Redefine, SelectedPartIsHighlighted) {
    auto colourAt = [](float x, float y, double w) {
        for (int i = 0; i < ASys.DrawTo; ++i) {
            const double* r = &ASys.Draw[i * kRecord];
            if ((r[DrawSlot::Code] == DrawCmd::Rect || r[DrawSlot::Code] == DrawCmd::Oval) &&
                r[DrawSlot::X] + 400 == x && r[DrawSlot::Y] + 300 == y && r[DrawSlot::W] == w)
                return std::vector<double>{r[DrawSlot::BottomR], r[DrawSlot::BottomG], r[DrawSlot::BottomB]};
        }
        return std::vector<double>{};
    };
    // cx = 400, cy = 600 - 112: the pad's Up square 40 above (250, 488).
    Select(1, 0);
    Tick({});
    EXPECT_EQ(colourAt(250, 448, 40), (std::vector<double>{40, 140, 200}));
    EXPECT_EQ(colourAt(250, 528, 40), (std::vector<double>{40, 40, 40}));  // Down
    // A selected shoulder is larger and blue.
    Select(0, 0);
    Tick({});
    EXPECT_EQ(colourAt(247, 472, 204), (std::vector<double>{40, 120, 200}));
    EXPECT_EQ(colourAt(553, 472, 192), (std::vector<double>{140, 140, 140}));
}

TEST_F(Redefine, OnlySaveLeavesAndItStoresTheSettings) {
    Press(Key::Escape);
    EXPECT_EQ(ThisGame.Overlay, Screen::Redefine);
    Select(-2, 0);
    Tick({Key::Z});
    EXPECT_EQ(ThisGame.Overlay, Screen::Options);
    EXPECT_TRUE(fs::exists(dir + "/Settings.sav"));
    EXPECT_EQ(ThisGame.KeyLock[Lock::Select], 1);  // Z must be let go on the options
}

// Settings changed on the options and redefinition screens, all by keys,
// are what the next launch loads.
TEST_F(Redefine, SettingsChangedOnTheScreensSurviveARestart) {
    ThisGame.Overlay = Screen::Options;
    Press(Key::Down);  // SFX Volume
    Press(Key::Left);
    Press(Key::Left);
    for (int i = 0; i < 4; ++i) Press(Key::Down);  // Motion Reduction
    Press(Key::Return);
    for (int i = 0; i < 2; ++i) Press(Key::Down);  // Controller
    Press(Key::Return);
    ASSERT_EQ(ThisGame.Overlay, Screen::Redefine);
    Press(Key::Down);  // row 1, Up
    Press(Key::Right);  // Button 4
    Press(Key::Z);
    Tick({});  // the capture re-locks held inputs for two updates
    Tick({});
    Tick({Key::P});
    Tick({});
    ASSERT_TRUE(Bound(Action::Button4, Key::P));
    for (int i = 0; i < 3; ++i) Press(Key::Up);  // "Save"
    Press(Key::Z);
    ASSERT_EQ(ThisGame.Overlay, Screen::Options);
    Press(Key::Escape);
    ASSERT_EQ(ThisGame.Overlay, Screen::None);
    ASSERT_EQ(ThisGame.Settings[Setting::SfxVolume], 5);
    ASSERT_EQ(ThisGame.Settings[Setting::ReducedMotion], 1);

    // The next launch: defaults, default bindings, then the files.
    ResetSettings(7);
    ASSERT_FALSE(Bound(Action::Button4, Key::P));
    StartLog();
    ThisGame.Load();
    TakeLog();
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 5);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);
    EXPECT_EQ(ThisGame.Settings[Setting::ReducedMotion], 1);
    EXPECT_EQ(Bindings(Action::Button4).front(), Key::P);
    for (int a = 0; a < Action::Count; ++a) {
        if (a == Action::Button4) continue;
        EXPECT_FALSE(Bound(a, Key::P)) << a;
    }
}

}  // namespace
