// The credits: the default table, the roll and its restart, the lens and
// fade around the centre, closing, and the information lines.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ScreenFixture.h"

namespace {

class Credits : public ScreenTest {
protected:
    void SetUp() override {
        OpenScreen(Screen::Credits, false);
        update = &MyGame::Credits;
        restX = 400;  // the pointer rests at the centre
        restY = 300;
        ThisGame.AddDefaultCredits();
        LoadTestFont();
    }
    void TearDown() override {
        ThisGame.AddDefaultCredits();
        ScreenTest::TearDown();
    }

    // The credit lines drawn in the last update (the information lines
    // are drawn at size 0.75, the credit lines at 1.4).
    static std::vector<DrawnText> LinesDrawn() {
        std::vector<DrawnText> lines;
        for (const DrawnText& t : TextsDrawn())
            if (t.size > 1.0 / ViewScale) lines.push_back(t);
        return lines;
    }
};

TEST_F(Credits, DefaultTableIsSevenBlocksEndingInSeparators) {
    ASSERT_EQ(ThisGame.CreditCount, 71);  // 72 lines
    const char* headings[] = {"Coded In", "Graphics", "Font", "Audio", "Music", "Special Thanks"};
    std::vector<int> at;
    int separators = 0;
    for (int i = 0; i <= ThisGame.CreditCount; ++i) {
        const std::string& line = ThisGame.CreditText[i];
        if (line == "-=-=-") separators++;
        for (const char* h : headings)
            if (line == h) at.push_back(i);
    }
    ASSERT_EQ(at.size(), 6u);  // each heading once, in this order
    for (size_t k = 0; k < at.size(); ++k) {
        EXPECT_EQ(ThisGame.CreditText[at[k]], headings[k]);
        if (k > 0) {
            EXPECT_LT(at[k - 1], at[k]);
        }
        // The opening block and every section end in a separator.
        EXPECT_EQ(ThisGame.CreditText[at[k] - 1], "-=-=-") << headings[k];
    }
    EXPECT_EQ(ThisGame.CreditText[ThisGame.CreditCount], "-=-=-");
    EXPECT_EQ(separators, 7);
    EXPECT_EQ(ThisGame.CreditScroll, 0);
}

TEST_F(Credits, RollRestartsAfter3792UpdatesOrAThirdWithADirectionHeld) {
    struct Case {
        std::initializer_list<int> keys;
        int updates;
    } cases[] = {{{}, 3792}, {{Key::Right}, 1264}};
    for (const Case& c : cases) {
        ThisGame.AddDefaultCredits();
        for (int i = 0; i < c.updates; ++i) Tick(c.keys);
        EXPECT_EQ(ThisGame.CreditScroll, -2844) << c.updates;
        // The last line sits 144 above the centre: nothing shows.
        EXPECT_TRUE(LinesDrawn().empty()) << c.updates;
        Tick(c.keys);
        EXPECT_EQ(ThisGame.CreditScroll, 0) << c.updates;
        // The first line starts 144 below the centre: nothing shows yet.
        EXPECT_TRUE(LinesDrawn().empty()) << c.updates;
    }
    for (int i = 0; i < 200; ++i) Tick();
    EXPECT_FALSE(LinesDrawn().empty());
    EXPECT_EQ(ThisGame.Overlay, Screen::Credits);  // a direction only rolls, it never closes
}

TEST_F(Credits, LinesStretchAndFadeAroundTheCentre) {
    // Line i placed at height y of the list (0 the centre) after this
    // update's roll; where it is drawn (centre-relative) and how opaque.
    struct Case {
        int line;
        float y;
        bool shown;
        double drawnY, alpha;
    } cases[] = {
        {0, 0, true, 0, 255},                        // at the centre: H / 2, opaque
        {3, 36, true, 36, 255},                      // within 50: moves at the roll speed
        {2, 72, true, 2 * 0.72 * 72, 255},           // farther out: stretched
        {3, 108, true, 2 * 1.08 * 108, 255 * 0.57},  // and fading: 3 - 0.0225 x 108
        {2, -100, true, -200, 255 * 0.75},
        {3, 134, false, 0, 0},                       // gone
        {2, -134, false, 0, 0},
    };
    for (const Case& c : cases) {
        ThisGame.CreditScroll = c.y - (c.line + 4) * 36 + 0.75f;
        Tick();
        bool seen = false;
        for (const DrawnText& t : LinesDrawn()) {
            if (t.text != ThisGame.CreditText[c.line]) continue;
            seen = true;
            EXPECT_NEAR(t.y, c.drawnY, 1e-2) << c.line << " at " << c.y;
            EXPECT_NEAR(t.alpha, c.alpha, 0.6) << c.line << " at " << c.y;
        }
        EXPECT_EQ(seen, c.shown) << c.line << " at " << c.y;
    }
}

TEST_F(Credits, TheOpeningInputDoesNotCloseItAPressAfterwardsDoes) {
    struct Case {
        const char* how;
        std::initializer_list<int> keys;
        bool mouse;
    } cases[] = {
        {"Return", {Key::Return}, false}, {"Escape", {Key::Escape}, false}, {"Backspace", {Key::Backspace}, false},
        {"Button 1", {Key::Z}, false},    {"Button 2", {Key::X}, false},    {"touch", {}, true},
    };
    for (const Case& c : cases) {
        ThisGame.Overlay = Screen::Credits;
        ThisGame.LockKeys();  // as the title menu opens it
        for (int i = 0; i < 3; ++i) Tick(c.keys, c.mouse);
        EXPECT_EQ(ThisGame.Overlay, Screen::Credits) << c.how;
        Tick();
        const float roll = ThisGame.CreditScroll;
        Tick(c.keys, c.mouse);
        EXPECT_EQ(ThisGame.Overlay, Screen::None) << c.how;
        EXPECT_EQ(ThisGame.CreditScroll, roll - 0.75f) << c.how;  // the roll stays
        Tick();
    }
}

TEST_F(Credits, AControllerButtonClosesThemOnceLetGo) {
    PlugEngaged(0);
    ThisGame.LockKeys();
    Plug(0, {}, {7});  // start, held from the title menu
    Tick();
    Tick();
    EXPECT_EQ(ThisGame.Overlay, Screen::Credits);
    Plug(0);
    Tick();
    Plug(0, {}, {7});
    Tick();
    EXPECT_EQ(ThisGame.Overlay, Screen::None);
    Feed.pad[0] = InputPad{};
}

TEST_F(Credits, EmptyTableDrawsOnlyThePatternAndTheInformation) {
    ThisGame.CreditCount = -1;
    ThisGame.Settings[Setting::GamesStarted] = 12;
    ThisGame.RealW = 1024;
    ThisGame.RealH = 768;
    Tick();
    std::vector<std::string> texts;
    for (const DrawnText& t : TextsDrawn()) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Plays 12", "Real 1024x768", "Virtual 800x600"}));
    int lines = 0;
    for (int i = 0; i < ASys.DrawTo; ++i)
        if (ASys.Draw[i * kRecord + DrawSlot::Code] == DrawCmd::Quad) lines++;
    EXPECT_EQ(lines, 40);
    // With no lines the roll restarts after 7 x 36 pixels.
    ThisGame.CreditScroll = -252;
    Tick();
    EXPECT_EQ(ThisGame.CreditScroll, 0);
}

TEST_F(Credits, AFullTableDropsFurtherLines) {
    ThisGame.CreditCount = -1;
    for (int i = 0; i < 1030; ++i) ThisGame.AddCredits("line " + std::to_string(i));
    EXPECT_EQ(ThisGame.CreditCount, 1023);
    EXPECT_EQ(ThisGame.CreditText[1023], "line 1023");
}

}  // namespace
