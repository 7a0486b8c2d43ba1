#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "LogRecorder.h"

namespace {

// Which fixed slots each key holds, written out from the slot table.
struct KeySlots {
    int key;
    std::set<int> slots;
};

const KeySlots KeyToSlots[] = {
    {265, {0}},  {87, {0}},   {328, {0}},                               // up
    {263, {3}},  {65, {3}},   {324, {3}},                               // left
    {262, {5}},  {68, {5}},   {326, {5}},                               // right
    {264, {8}},  {83, {8}},   {325, {8}},  {322, {8}},                  // down
    {90, {10}},  {74, {10}},  {32, {10}},  {257, {10, 98}}, {327, {10}},  // button 1
    {88, {11}},  {75, {11}},  {341, {11}}, {345, {11}}, {329, {11}},    // button 2
    {67, {12}},  {76, {12}},  {340, {12}}, {344, {12}},                 // button 3
    {86, {13}},  {73, {13}},  {342, {13}}, {346, {13}},                 // button 4
    {66, {14}},  {85, {14}},  {78, {15}},  {79, {15}},                  // buttons 5, 6
    {291, {64}}, {300, {65}}, {299, {66}}, {298, {67}}, {290, {68}},    // F2 F11 F10 F9 F1
    {256, {99}}, {293, {100}},                                          // Escape, F4
    // Keys that hold no slot.
    {81, {}},    {49, {}},    {69, {}},    {323, {}},  {330, {}},  {335, {}}, {292, {}}, {259, {}},
};

std::set<int> HeldSlots() {
    std::set<int> held;
    for (int s = 0; s < 128; s++)
        if (s != 63 && ASys.Keyv[s] != 0) held.insert(s);
    return held;
}

}  // namespace

TEST_F(InputTest, EachKeyHoldsExactlyItsFixedSlots) {
    for (const KeySlots& c : KeyToSlots) {
        Hold({c.key});
        Poll();
        EXPECT_EQ(HeldSlots(), c.slots) << "key " << c.key;
    }
    // Released, every slot clears on the next poll.
    Hold({});
    Poll();
    EXPECT_TRUE(HeldSlots().empty());
}

TEST_F(InputTest, KeysSharingASlotSetItOnceAndReturnAlsoConfirms) {
    struct Case {
        std::vector<int> keys;
        std::set<int> slots;
    } cases[] = {
        {{32, 257}, {10, 98}},  // Space + Return
        {{32}, {10}},
        {{257}, {10, 98}},
        {{90, 74, 32, 327}, {10}},
        {{265, 264}, {0, 8}},
    };
    for (const Case& c : cases) {
        for (auto& k : Feed.key) k = 0;
        for (int k : c.keys) Feed.key[k] = 1;
        Poll();
        EXPECT_EQ(HeldSlots(), c.slots);
        for (int s : c.slots) EXPECT_EQ(ASys.Keyv[s], 1) << "slot " << s;
    }
}

TEST_F(InputTest, CloseRequestWireframeAndFullScreenKeys) {
    Feed.closeRequested = 1;
    Poll();
    EXPECT_EQ(ASys.Keyv[100], 1);
    EXPECT_EQ(Wireframe, 0);
    EXPECT_EQ(ASys.FlipFullWanted, 0);

    Feed.closeRequested = 0;
    Hold({298, 300});  // F9, F11
    Poll();
    EXPECT_EQ(ASys.Keyv[100], 0);
    EXPECT_EQ(Wireframe, 1);
    EXPECT_EQ(ASys.FlipFullWanted, 1);

    Hold({});
    Poll();
    EXPECT_EQ(Wireframe, 0);
    EXPECT_EQ(ASys.FlipFullWanted, 0);
}

TEST_F(InputTest, FocusGoesToSlot63AsPlusOrMinusOne) {
    Feed.focused = 1;
    Poll();
    EXPECT_EQ(ASys.Keyv[63], 1);
    Feed.focused = 0;
    Poll();
    EXPECT_EQ(ASys.Keyv[63], -1);
    EXPECT_EQ(ASys.IsBut(63), -1);
}

TEST_F(InputTest, EveryPollCountsAFrame) {
    int before = ASys.UpdateFrames;
    Poll();
    Poll();
    Poll();
    EXPECT_EQ(ASys.UpdateFrames - before, 3);
}

TEST_F(InputTest, CursorMapsToVirtualScreen) {
    const float osx = 1.0f / (1.0f - 0.2f / 2);                 // overscan 0.2
    const float osy = 1.0f / (1.0f - (800.0f / 600.0f) * 0.2f / 2);
    struct Case {
        const char* what;
        int canvasW, canvasH;
        float viewWide, offx, offy, scaleX, scaleY;
        double cx, cy;
        float x, y;
    } cases[] = {
        {"exact centre", 800, 600, 800, 400, 300, 1, 1, 400, 300, 400, 300},
        {"top left corner", 800, 600, 800, 400, 300, 1, 1, 0, 0, 0, 0},
        {"bottom right corner", 800, 600, 800, 400, 300, 1, 1, 800, 600, 800, 600},
        {"window twice the virtual size", 1600, 1200, 800, 400, 300, 1, 1, 1600, 0, 800, 0},
        {"odd size halves by whole numbers", 801, 601, 800, 400, 300, 1, 1, 400, 300, 400, 300},
        {"vertical uses the horizontal scale", 1600, 900, 800, 400, 225, 1, 1, 800, 900, 400, 450},
        {"overscan centre stays", 800, 600, 800, 400, 300, osx, osy, 400, 300, 400, 300},
        {"overscan stretches out from the centre", 800, 600, 800, 400, 300, osx, osy, 600, 450,
         400 + 200 * osx, 300 + 150 * osy},
        {"overscan border maps outside the screen", 800, 600, 800, 400, 300, osx, osy, 0, 0,
         400 - 400 * osx, 300 - 300 * osy},
        {"portrait", 600, 1000, 512, 256, 426, 1, 1, 0, 1000, 256 - 300 * 512.0f / 600,
         426 + 500 * 512.0f / 600},
    };
    for (const Case& c : cases) {
        ASys.CanvasWidth = c.canvasW;
        ASys.CanvasHeight = c.canvasH;
        ASys.ViewWide = c.viewWide;
        ASys.offx = c.offx;
        ASys.offy = c.offy;
        OverscanScaleX = c.scaleX;
        OverscanScaleY = c.scaleY;
        Feed.cursorX = c.cx;
        Feed.cursorY = c.cy;
        Poll();
        EXPECT_NEAR(ASys.Touch[0][1], c.x, 1e-3) << c.what;
        EXPECT_NEAR(ASys.Touch[0][2], c.y, 1e-3) << c.what;
    }
}

TEST_F(InputTest, WindowWithoutSizeLeavesThePointerWhereItWas) {
    Feed.cursorX = 200;
    Feed.cursorY = 100;
    Poll();
    ASys.CanvasWidth = 0;
    ASys.CanvasHeight = 0;
    Feed.cursorX = 300;
    Poll();
    EXPECT_FLOAT_EQ(ASys.Touch[0][1], 200);
    EXPECT_FLOAT_EQ(ASys.Touch[0][2], 100);
    EXPECT_TRUE(std::isfinite(ASys.Touch[0][8]));
}

TEST_F(InputTest, MouseButtonHeldCountAndMovement) {
    float* t = ASys.Touch[0];
    struct Step {
        double cx, cy;
        int left, right;
        float held, prevX, prevY, moveX, moveY;
    } steps[] = {
        {100, 100, 0, 0, 0, -100, -100, 0, 0},  // up: no previous position, no movement
        {110, 95, 1, 0, 1, 100, 100, 10, -5},   // first tick down: movement since last tick
        {110, 95, 1, 0, 2, 110, 95, 0, 0},      // held still
        {130, 95, 1, 1, 3, 110, 95, 20, 0},     // dragged, right button too
        {150, 95, 0, 1, 0, -100, -100, 0, 0},   // released: movement reads 0 again
    };
    for (const Step& s : steps) {
        Feed.cursorX = s.cx;
        Feed.cursorY = s.cy;
        Feed.mouse[0] = s.left;
        Feed.mouse[1] = s.right;
        Poll();
        EXPECT_FLOAT_EQ(t[1], s.cx);
        EXPECT_FLOAT_EQ(t[2], s.cy);
        EXPECT_FLOAT_EQ(t[5], s.left);
        EXPECT_FLOAT_EQ(t[6], s.right);
        EXPECT_FLOAT_EQ(t[7], s.held) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[3], s.prevX) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[4], s.prevY) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[8], s.moveX) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[9], s.moveY) << "at " << s.cx;
    }
    // Only pointer 0 is fed.
    for (int i = 1; i < 10; i++)
        for (int k = 0; k < 10; k++) EXPECT_EQ(ASys.Touch[i][k], 0);
}

TEST_F(InputTest, BumpCursorMovesJustPastTheRightEdge) {
    ASys.BumpCursorSys();
    EXPECT_EQ(Feed.cursorX, 816);
    EXPECT_EQ(Feed.cursorY, 300);
    ASys.CanvasHeight = 601;
    ASys.BumpCursorSys();
    EXPECT_EQ(Feed.cursorY, 300);  // whole-number halving
    Poll();
    EXPECT_GT(ASys.Touch[0][1], 800);
}

TEST_F(InputTest, WindowPresetsFromQAndADigit) {
    struct Case {
        std::vector<int> keys;
        int monitorW, monitorH;
        int wide, high;
    } cases[] = {
        {{81, 49}, 1280, 1024, 1194, 896},  // 4:3
        {{81, 50}, 1280, 1024, 1592, 896},  // 16:9
        {{81, 51}, 1280, 1024, 672, 896},   // 3:4
        {{81, 52}, 1280, 1024, 1590, 896},
        {{81, 53}, 1280, 1024, 504, 896},
        {{81, 54}, 1280, 1024, 1797, 832},  // too wide for the monitor: 64 lower first
        {{81, 54}, 2560, 1080, 2056, 952},  // fits: full height
        {{81, 55}, 1280, 1024, 413, 896},
        {{81, 49, 51}, 1280, 1024, 1194, 896},  // two digits: the lower one
        {{81}, 1280, 1024, 0, 0},               // Q alone
        {{49}, 1280, 1024, 0, 0},               // digit alone
        {{81, 48}, 1280, 1024, 0, 0},           // no shape for 0, 8, 9
        {{81, 56}, 1280, 1024, 0, 0},
        {{81, 321}, 1280, 1024, 0, 0},          // the keypad digits are not used
        {{81, 49}, 0, 0, 0, 0},                 // no monitor mode: nothing to size against
    };
    for (const Case& c : cases) {
        for (auto& k : Feed.key) k = 0;
        for (int k : c.keys) Feed.key[k] = 1;
        Feed.monitorWide = c.monitorW;
        Feed.monitorHigh = c.monitorH;
        Poll();
        EXPECT_EQ(ASys.PresetWide, c.wide) << "keys " << c.keys.size() << " last " << c.keys.back();
        EXPECT_EQ(ASys.PresetHigh, c.high) << "keys " << c.keys.size() << " last " << c.keys.back();
    }
}

TEST_F(InputTest, ControllerFoundPushedStaysSilentUntilSeenAtRest) {
    StartLog();
    Plug(0, {-1.0f, 0, 0, 0});  // stick held left when found
    Poll();
    EXPECT_EQ(ASys.Joy[0][99], 1.0f);
    EXPECT_EQ(ASys.Joy[0][98], 0.0f);
    EXPECT_EQ(ASys.Joy[0][50], 0.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 0);
    Poll();
    EXPECT_EQ(ASys.Joy[0][50], 0.0f);

    Feed.pad[0].axes[0] = 0.1f;  // released (inside the rest zone)
    Poll();
    EXPECT_EQ(ASys.Joy[0][98], 1.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 1);
    EXPECT_FLOAT_EQ(ASys.Joy[0][50], 0.1f);

    Feed.pad[0].axes[0] = -1.0f;  // now the push counts
    Poll();
    EXPECT_FLOAT_EQ(ASys.Joy[0][50], -1.0f);

    Feed.pad[0].present = 0;  // unplugged: only the present flag clears
    Poll();
    EXPECT_EQ(ASys.Joy[0][99], 0.0f);
    EXPECT_EQ(ASys.Joy[0][98], 1.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 0);

    Plug(0, {-1.0f});  // plugged back pushed: already engaged, acts at once
    Poll();
    EXPECT_FLOAT_EQ(ASys.Joy[0][50], -1.0f);
    Feed.pad[0].axes[0] = 0;
    Poll();
    std::string out = TakeLog();
    EXPECT_EQ(out, "\n\n--=--\nController ID 'Pad 0'\n--=--\n\n");
}

TEST_F(InputTest, WhatKeepsAControllerFromRest) {
    struct Case {
        const char* what;
        std::vector<float> axes;
        std::vector<int> buttons;
        bool engaged;
    } cases[] = {
        {"all centred", {0, 0, 0, 0, 0, 0}, {}, true},
        {"within 0.3", {0.3f, -0.3f, 0.29f, -0.29f}, {}, true},
        {"axis 0 past 0.3", {0.31f}, {}, false},
        {"axis 3 past -0.3", {0, 0, 0, -0.31f}, {}, false},
        {"axis 4 pushed does not matter", {0, 0, 0, 0, 1.0f}, {}, true},
        {"a button held", {}, {3}, false},
        {"button 44 held", {}, {44}, false},
    };
    for (const Case& c : cases) {
        ASys.ClearInputTables();
        InputPad& p = Feed.pad[1];
        p = InputPad{};
        p.present = 1;
        p.axisCount = 6;
        p.buttonCount = 45;
        for (size_t k = 0; k < c.axes.size(); k++) p.axes[k] = c.axes[k];
        for (int b : c.buttons) p.buttons[b] = 1;
        StartLog();
        Poll();
        std::string out = TakeLog();
        EXPECT_EQ(ASys.Joy[1][98] == 1.0f, c.engaged) << c.what;
        EXPECT_EQ(out.find("Controller ID") != std::string::npos, c.engaged) << c.what;
        if (!c.engaged) {
            for (int k = 0; k < 98; k++) EXPECT_EQ(ASys.Joy[1][k], 0.0f) << c.what << " element " << k;
        }
    }
}

TEST_F(InputTest, ControllerValuesLandInTheirElements) {
    Plug(2, {0.1f, 0.2f, -0.2f, 0.25f, 0.9f}, {}, 5, 8);
    Poll();
    Feed.pad[2].buttons[0] = Feed.pad[2].buttons[7] = 1;  // pressed once engaged
    Poll();
    const float* j = ASys.Joy[2];
    EXPECT_EQ(j[99], 1.0f);
    EXPECT_EQ(j[98], 1.0f);
    EXPECT_FLOAT_EQ(j[50], 0.1f);
    EXPECT_FLOAT_EQ(j[51], 0.2f);
    EXPECT_FLOAT_EQ(j[52], -0.2f);
    EXPECT_FLOAT_EQ(j[53], 0.25f);
    EXPECT_FLOAT_EQ(j[54], 0.9f);
    EXPECT_EQ(j[0], 1.0f);
    EXPECT_EQ(j[7], 1.0f);
    EXPECT_EQ(j[1], 0.0f);
    for (int k = 45; k < 50; k++) EXPECT_EQ(j[k], 0.0f);
    // The other ports are empty.
    for (int c : {0, 1, 3}) EXPECT_EQ(ASys.Joy[c][99], 0.0f);
}

TEST_F(InputTest, InvertYNegatesOnlyTheVerticalAxesOfBothSticks) {
    // Pushing the left stick up reports a negative axis 1.
    for (int invert : {0, 1}) {
        ASys.ClearInputTables();
        Plug(0, {0, 0, 0, 0});
        Poll(invert);
        Feed.pad[0].axes[0] = 0.5f;
        Feed.pad[0].axes[1] = -1.0f;
        Feed.pad[0].axes[2] = -0.5f;
        Feed.pad[0].axes[3] = -0.7f;
        Feed.pad[0].axes[4] = -0.4f;
        Poll(invert);
        const float sign = invert ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(ASys.Joy[0][50], 0.5f);
        EXPECT_FLOAT_EQ(ASys.Joy[0][51], -1.0f * sign);
        EXPECT_FLOAT_EQ(ASys.Joy[0][52], -0.5f);
        EXPECT_FLOAT_EQ(ASys.Joy[0][53], -0.7f * sign);
        EXPECT_FLOAT_EQ(ASys.Joy[0][54], -0.4f);
    }
    // Only exactly 1 inverts.
    Poll(2);
    EXPECT_FLOAT_EQ(ASys.Joy[0][51], -1.0f);
}

TEST_F(InputTest, ElementCountsAreCappedAndBadCountsAreHarmless) {
    Plug(0, {}, {}, 0, 0);
    for (int k = 0; k < PadMaxAxes; k++) Feed.pad[0].axes[k] = 0.2f;
    for (int k = 0; k < PadMaxButtons; k++) Feed.pad[0].buttons[k] = 0;
    Feed.pad[0].axisCount = 1000;
    Feed.pad[0].buttonCount = 1000;
    Poll();
    for (int k = 50; k < 95; k++) EXPECT_FLOAT_EQ(ASys.Joy[0][k], 0.2f) << k;
    for (int k = 95; k < 98; k++) EXPECT_EQ(ASys.Joy[0][k], 0.0f) << k;
    EXPECT_EQ(ASys.Joy[0][98], 1.0f);
    EXPECT_EQ(ASys.Joy[0][99], 1.0f);

    Feed.pad[0].axisCount = -5;
    Feed.pad[0].buttonCount = -5;
    Poll();
    for (int k = 0; k < 98; k++) EXPECT_EQ(ASys.Joy[0][k], 0.0f) << k;
}

TEST_F(InputTest, ASmallerControllerInTheSamePortInheritsNothing) {
    Plug(0, {0, 0, 0, 0, 0.2f, 0.2f}, {}, 6, 16);
    Poll();
    Feed.pad[0].buttons[12] = 1;
    Poll();
    EXPECT_EQ(ASys.Joy[0][12], 1.0f);
    Plug(0, {0, 0}, {}, 2, 4);  // a different, smaller pad
    Poll();
    EXPECT_EQ(ASys.Joy[0][12], 0.0f);
    EXPECT_EQ(ASys.Joy[0][54], 0.0f);
}

TEST_F(InputTest, FlushKeysClearsTheSlotsOnly) {
    Hold({257, 256});
    Feed.focused = 1;
    Poll();
    ASys.Keyv[127] = 5;
    ASys.FlushKeys();
    for (int s = 0; s < 127; s++) EXPECT_EQ(ASys.Keyv[s], 0);
    EXPECT_EQ(ASys.Keyv[127], 5);
}
