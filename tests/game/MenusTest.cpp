// The title menu: the title row's focus and activation by keys and by
// pointer, the path list's cursor, repeat, pointer selection and start.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "CoreGlobals.h"
#include "ScreenFixture.h"

namespace {

class Menus : public ScreenTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        update = &MyGame::DoMenu;  // the title menu alone, whatever it opens
        ResetSettings(0);
        ThisGame.vscrWide = 800;
        ThisGame.vscrHigh = 600;
        ThisGame.GameMode = Mode::Menu;
        ThisGame.MenuState = MenuPage::Buttons;
        ThisGame.MenuSel = 0;
        ThisGame.Overlay = Screen::None;
        ThisGame.GameBreak = 0;
        ThisGame.ListY = 0;
        ThisGame.LastMouseDown = 0;
        for (int i = 0; i < 100; ++i) ThisGame.KeyLock[i] = ThisGame.KeyLockB[i] = 0;
    }
    // The path list settled at the current choice.
    void OpenList() {
        ThisGame.MenuState = MenuPage::Paths;
        for (int i = 0; i < 60; ++i) Tick({});
    }
};

TEST_F(Menus, TitleRowFocusWrapsUnevenly) {
    struct Case {
        int from;
        int key;
        int to;
    };
    const Case cases[] = {
        {0, Key::Right, 1}, {1, Key::Right, -1}, {-1, Key::Right, 0}, {-2, Key::Right, -1},
        {0, Key::Left, -1}, {-1, Key::Left, -2}, {-2, Key::Left, 1}, {1, Key::Left, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        ThisGame.MenuSel = c.from;
        Tick({c.key});
        EXPECT_EQ(ThisGame.MenuSel, c.to) << c.from << " key " << c.key;
        Tick({c.key});  // held: no second step
        EXPECT_EQ(ThisGame.MenuSel, c.to);
    }
}

// The menus' sounds, recorded through the sound hook: 99 when the focus
// moves, 98 when a choice is taken, once per press.
std::vector<int> Asked;
void RecordSound(int slot, float) { Asked.push_back(slot); }

TEST_F(Menus, FocusMovesSound99AndChoicesSound98) {
    struct Case {
        const char* what;
        int key;
        std::vector<int> sounds;
    } cases[] = {
        {"focus right", Key::Right, {Sfx::Cursor}},
        {"focus left", Key::Left, {Sfx::Cursor}},
        {"start opens the path list", Key::Z, {Sfx::Confirm}},
    };
    for (const Case& c : cases) {
        SetUp();
        Asked.clear();
        SoundAsked = RecordSound;
        for (int i = 0; i < 8; ++i) Tick({c.key});  // held about 130 ms
        Tick({});
        SoundAsked = nullptr;
        EXPECT_EQ(Asked, c.sounds) << c.what;
    }
    // In the path list: Down moves (99), Z starts the path (98).
    SetUp();
    OpenList();
    Asked.clear();
    SoundAsked = RecordSound;
    for (int i = 0; i < 8; ++i) Tick({Key::Down});
    Tick({});
    for (int i = 0; i < 8; ++i) Tick({Key::Z});
    SoundAsked = nullptr;
    EXPECT_EQ(Asked, (std::vector<int>{Sfx::Cursor, Sfx::Confirm}));
    ThisGame.GameMode = Mode::Menu;
    ThisGame.MenuState = MenuPage::Buttons;
}

TEST_F(Menus, TitleRowActivationByKeys) {
    // Return (Button 1) on start opens the path list.
    Tick({Key::Return});
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Paths);
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);

    SetUp();
    ThisGame.MenuSel = -2;
    Tick({Key::Z});
    EXPECT_EQ(ThisGame.Overlay, Screen::Credits);

    SetUp();
    ThisGame.MenuSel = 1;
    ThisGame.DebugMode = 1;
    ThisGame.NameAtOptionsOpen.clear();
    Tick({Key::Z});
    EXPECT_EQ(ThisGame.Overlay, Screen::Options);
    EXPECT_EQ(ThisGame.NameAtOptionsOpen, ThisGame.ShowName());  // to tell a new name on the way out
    EXPECT_EQ(ThisGame.Settings[Setting::DebugLine], 1);

    SetUp();
    ThisGame.MenuSel = -1;
    Tick({Key::Z});
    EXPECT_EQ(ThisGame.GameBreak, 1);  // quit

    // Escape ends the program from the title row.
    SetUp();
    Tick({Key::Escape});
    EXPECT_EQ(ThisGame.GameBreak, 1);

    // Button 2 does nothing here unless the face buttons are swapped, when
    // it is the one that selects (and Button 1 no longer does).
    SetUp();
    Tick({Key::X});
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);
    SetUp();
    ThisGame.Settings[Setting::SwapFaceButtons] = 1;
    Tick({Key::Z});
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);
    Tick({});
    Tick({Key::X});
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Paths);
}

TEST_F(Menus, PointerNeedsTwoTaps) {
    // The quit button sits at max(800 / 2 - 160, 128) = 240, 600 - 96.
    Tick({}, true, 240, 504);
    EXPECT_EQ(ThisGame.MenuSel, -1);  // first tap: focus only
    EXPECT_EQ(ThisGame.GameBreak, 0);
    Tick({}, true, 240, 504);  // still the same press
    EXPECT_EQ(ThisGame.GameBreak, 0);
    Tick({}, false, 240, 504);
    Tick({}, true, 250, 520);  // second tap, within the hit radius
    EXPECT_EQ(ThisGame.GameBreak, 1);

    // A tap outside every button changes nothing.
    SetUp();
    Tick({}, true, 400, 200);
    EXPECT_EQ(ThisGame.MenuSel, 0);
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);
}

TEST_F(Menus, PathListRepeatTimingAndWrap) {
    OpenList();
    ASSERT_EQ(ThisGame.Settings[Setting::Path], 2);
    std::vector<int> moves, choices;
    int before = ThisGame.Settings[Setting::Path];
    for (int tick = 0; tick < 70; ++tick) {
        Tick({Key::Down});
        if (ThisGame.Settings[Setting::Path] != before) {
            moves.push_back(tick);
            choices.push_back(ThisGame.Settings[Setting::Path]);
        }
        before = ThisGame.Settings[Setting::Path];
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 24, 42, 54, 60, 63, 66, 69}));
    EXPECT_EQ(choices, (std::vector<int>{3, 1, 2, 3, 1, 2, 3, 1}));  // Random wraps to Path A
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);

    // Up from Path A wraps to Random; letting go restarts the timing.
    Tick({});
    Tick({Key::Up});
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 3);
    Tick({});
    Tick({Key::Left});
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 2);
}

TEST_F(Menus, PathListClickSelectsThenStarts) {
    OpenList();
    // Rows sit 46 apart from ListY, the chosen one on the line 600 - 128.
    EXPECT_NEAR(ThisGame.ListY, 472 - 46, 0.5);
    float rowA = int(0 * 46) + ThisGame.ListY;
    Tick({}, true, 228, rowA);
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 1);  // selected only
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);
    EXPECT_EQ(ThisGame.BoardPage, 0);      // the panel restarts at "Top 5" for the new board
    Tick({}, true, 228, rowA);              // same press: nothing
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);
    Tick({}, false, 228, rowA);
    rowA = ThisGame.ListY;
    Tick({}, true, 228, rowA);
    EXPECT_EQ(ThisGame.GameMode, Mode::NewGame);
    EXPECT_EQ(ThisGame.Path, 1);
    EXPECT_EQ(ThisGame.PointerPlay, 1);
}

TEST_F(Menus, PathListKeysStartBackAndEscape) {
    OpenList();
    Tick({Key::Return});
    EXPECT_EQ(ThisGame.GameMode, Mode::NewGame);
    EXPECT_EQ(ThisGame.Path, 2);
    EXPECT_EQ(ThisGame.PointerPlay, 0);  // started from keys

    // Escape (the Start action) in the list never starts: it goes back.
    SetUp();
    OpenList();
    Tick({Key::Escape});
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);
    EXPECT_EQ(ThisGame.GameBreak, 0);
    Tick({Key::Escape});  // still held on the title row: the release lock keeps it from quitting
    EXPECT_EQ(ThisGame.GameBreak, 0);

    // Button 2 goes back.
    SetUp();
    OpenList();
    Tick({Key::X});
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);

    // The back button at the top left.
    SetUp();
    OpenList();
    Tick({}, true, 30, 30);
    EXPECT_EQ(ThisGame.MenuState, MenuPage::Buttons);
    EXPECT_EQ(ThisGame.GameMode, Mode::Menu);
}

TEST_F(Menus, PortraitLayout) {
    ThisGame.vscrWide = 512;
    ThisGame.vscrHigh = 900;
    ThisGame.MenuState = MenuPage::Paths;
    for (int i = 0; i < 60; ++i) Tick({});
    // Target: 900 - 128 - (2 - 1) * 46 - 64; rows 58 apart.
    EXPECT_NEAR(ThisGame.ListY, 900 - 128 - 46 - 64, 0.5);
    float rowRandom = int(2 * 58) + ThisGame.ListY;
    Tick({}, true, 228, rowRandom);
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 3);
}

TEST_F(Menus, LogoZoomFollowsTheState) {
    ThisGame.MenuZoom = 1;
    ThisGame.MenuState = MenuPage::Paths;
    for (int i = 0; i < 5; ++i) Tick({});
    EXPECT_NEAR(ThisGame.MenuZoom, 1.5f, 0.01);
    for (int i = 0; i < 20; ++i) Tick({});
    EXPECT_LE(ThisGame.MenuZoom, 2.1f);
    ThisGame.Settings[Setting::ReducedMotion] = 1;  // straight to the end
    ThisGame.MenuState = MenuPage::Buttons;
    Tick({});
    Tick({});
    EXPECT_LE(ThisGame.MenuZoom, 1.0f);
}

}  // namespace
