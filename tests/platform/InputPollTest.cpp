// The input poll: which fixed slots each key holds, controllers, pointers and the hot keys.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "InputFixture.h"
#include "LogRecorder.h"

namespace {

// Which fixed slots each key holds, written out from the slot table.
struct KeySlots {
    // The key code, used as an index into Feed.key.
    int key;
    // The slots expected to be nonzero while only this key is held; an empty set means the key
    // sets nothing.
    std::set<int> slots;
};

// Return is the only key that holds two slots. Q and the digit keys hold none because they only
// pick window presets, and keypad Enter is not bound.
const KeySlots KeyToSlots[] = {
    {Key::Up, {InputSlot::Up}},
    {Key::W, {InputSlot::Up}},
    {Key::Num8, {InputSlot::Up}},
    {Key::Left, {InputSlot::Left}},
    {Key::A, {InputSlot::Left}},
    {Key::Num4, {InputSlot::Left}},
    {Key::Right, {InputSlot::Right}},
    {Key::D, {InputSlot::Right}},
    {Key::Num6, {InputSlot::Right}},
    {Key::Down, {InputSlot::Down}},
    {Key::S, {InputSlot::Down}},
    {Key::Num5, {InputSlot::Down}},
    {Key::Num2, {InputSlot::Down}},
    {Key::Z, {InputSlot::Button1}},
    {Key::J, {InputSlot::Button1}},
    {Key::Space, {InputSlot::Button1}},
    {Key::Return, {InputSlot::Button1, InputSlot::Confirm}},
    {Key::Num7, {InputSlot::Button1}},
    {Key::X, {InputSlot::Button2}},
    {Key::K, {InputSlot::Button2}},
    {Key::LeftControl, {InputSlot::Button2}},
    {Key::RightControl, {InputSlot::Button2}},
    {Key::Num9, {InputSlot::Button2}},
    {Key::C, {InputSlot::Button3}},
    {Key::L, {InputSlot::Button3}},
    {Key::LeftShift, {InputSlot::Button3}},
    {Key::RightShift, {InputSlot::Button3}},
    {Key::V, {InputSlot::Button4}},
    {Key::I, {InputSlot::Button4}},
    {Key::LeftAlt, {InputSlot::Button4}},
    {Key::RightAlt, {InputSlot::Button4}},
    {Key::B, {InputSlot::Button5}},
    {Key::U, {InputSlot::Button5}},
    {Key::N, {InputSlot::Button6}},
    {Key::O, {InputSlot::Button6}},
    {Key::F2, {InputSlot::ScreenshotModeKey}},
    {Key::F11, {InputSlot::FullScreenKey}},
    {Key::F10, {InputSlot::ScreenshotKey}},
    {Key::F9, {InputSlot::WireframeKey}},
    {Key::F1, {InputSlot::DebugKey}},
    {Key::Escape, {InputSlot::Cancel}},
    {Key::F4, {InputSlot::Quit}},
    // Keys that hold no slot.
    {Key::Q, {}},
    {GLFW_KEY_1, {}},
    {GLFW_KEY_E, {}},
    {GLFW_KEY_KP_3, {}},
    {GLFW_KEY_KP_DECIMAL, {}},
    {Key::NumEnter, {}},
    {GLFW_KEY_F3, {}},
    {Key::Backspace, {}},
};

// The held slots, leaving out the focus slot, which is never 0.
std::set<int> HeldSlots() {
    // Only slots below InputSlot::Count are scanned.
    std::set<int> held;
    for (int s = 0; s < InputSlot::Count; s++)
        if (s != InputSlot::Focus && ASys.Keyv[s] != 0) held.insert(s);
    return held;
}

}  // namespace

// Hold replaces the whole held set, so each key is tested alone, and the previous key is released
// in the same poll. A slot left set by that key would show up as an extra member.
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

// Feed.key is written directly here so that several keys can be down at once; it is cleared first,
// so each case starts from no keys.
TEST_F(InputTest, KeysSharingASlotSetItOnceAndReturnAlsoConfirms) {
    struct Case {
        std::vector<int> keys;
        std::set<int> slots;
    } cases[] = {
        {{Key::Space, Key::Return}, {InputSlot::Button1, InputSlot::Confirm}},
        {{Key::Space}, {InputSlot::Button1}},
        {{Key::Return}, {InputSlot::Button1, InputSlot::Confirm}},
        {{Key::Z, Key::J, Key::Space, Key::Num7}, {InputSlot::Button1}},
        {{Key::Up, Key::Down}, {InputSlot::Up, InputSlot::Down}},
    };
    for (const Case& c : cases) {
        for (auto& k : Feed.key) k = 0;
        for (int k : c.keys) Feed.key[k] = 1;
        Poll();
        EXPECT_EQ(HeldSlots(), c.slots);
        // A shared slot reads exactly 1 and not a count of keys, so four Button1 keys still give
        // 1.
        for (int s : c.slots) EXPECT_EQ(ASys.Keyv[s], 1) << "slot " << s;
    }
}

// A window close request sets Quit. Wireframe and FlipFullWanted follow the held state of F9 and
// F11 on each poll, since both drop back to 0 on release.
TEST_F(InputTest, CloseRequestWireframeAndFullScreenKeys) {
    Feed.closeRequested = 1;
    Poll();
    EXPECT_EQ(ASys.Keyv[InputSlot::Quit], 1);
    EXPECT_EQ(Wireframe, 0);
    EXPECT_EQ(ASys.FlipFullWanted, 0);

    Feed.closeRequested = 0;
    Hold({Key::F9, Key::F11});
    Poll();
    EXPECT_EQ(ASys.Keyv[InputSlot::Quit], 0);
    EXPECT_EQ(Wireframe, 1);
    EXPECT_EQ(ASys.FlipFullWanted, 1);

    Hold({});
    Poll();
    EXPECT_EQ(Wireframe, 0);
    EXPECT_EQ(ASys.FlipFullWanted, 0);
}

// Focus is never 0: it reads 1 while focused and -1 otherwise, and IsBut passes the -1 through.
TEST_F(InputTest, FocusGoesToSlot63AsPlusOrMinusOne) {
    Feed.focused = 1;
    Poll();
    EXPECT_EQ(ASys.Keyv[InputSlot::Focus], 1);
    Feed.focused = 0;
    Poll();
    EXPECT_EQ(ASys.Keyv[InputSlot::Focus], -1);
    EXPECT_EQ(ASys.IsBut(InputSlot::Focus), -1);
}

// UpdateFrames goes up by exactly one on each Poll.
TEST_F(InputTest, EveryPollCountsAFrame) {
    int before = ASys.UpdateFrames;
    Poll();
    Poll();
    Poll();
    EXPECT_EQ(ASys.UpdateFrames - before, 3);
}

TEST_F(InputTest, CursorMapsToVirtualScreen) {
    // osx = 1 / (1 - 0.1) ≈ 1.111. osy scales the overscan by the 800/600 aspect, 1 / (1 - 0.1333)
    // ≈ 1.154.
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
    // The cases fit x = offx + (cx - W/2) * scaleX * ViewWide / W and y = offy + (cy - H/2) *
    // scaleY * ViewWide / W, with W and H halved in whole numbers. For the portrait case: 256 + (0
    // - 300) * 512 / 600 ≈ 0.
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
        // A 1e-3 tolerance absorbs float rounding from the overscan factors.
        EXPECT_NEAR(ASys.Touch[0][PointerSlot::X], c.x, 1e-3) << c.what;
        EXPECT_NEAR(ASys.Touch[0][PointerSlot::Y], c.y, 1e-3) << c.what;
    }
}

TEST_F(InputTest, WindowWithoutSizeLeavesThePointerWhereItWas) {
    Feed.cursorX = 200;
    Feed.cursorY = 100;
    Poll();
    // A zero canvas gives no scale to map the cursor with. The poll must keep the last mapped
    // position and still give finite movement.
    ASys.CanvasWidth = 0;
    ASys.CanvasHeight = 0;
    Feed.cursorX = 300;
    Poll();
    EXPECT_FLOAT_EQ(ASys.Touch[0][PointerSlot::X], 200);
    EXPECT_FLOAT_EQ(ASys.Touch[0][PointerSlot::Y], 100);
    EXPECT_TRUE(std::isfinite(ASys.Touch[0][PointerSlot::MoveX]));
}

TEST_F(InputTest, MouseButtonHeldCountAndMovement) {
    float* t = ASys.Touch[0];
    struct Step {
        double cx, cy;
        int left, right;
        // Trace: PrevX and PrevY read -100 while the left button is up. Held counts the polls with
        // the left button down (1, 2, 3). Movement is the change since the last poll, so 110 - 100
        // = 10 and 95 - 100 = -5. Holding only the right button resets Held to 0.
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
        EXPECT_FLOAT_EQ(t[PointerSlot::X], s.cx);
        EXPECT_FLOAT_EQ(t[PointerSlot::Y], s.cy);
        EXPECT_FLOAT_EQ(t[PointerSlot::Primary], s.left);
        EXPECT_FLOAT_EQ(t[PointerSlot::Secondary], s.right);
        EXPECT_FLOAT_EQ(t[PointerSlot::Held], s.held) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[PointerSlot::PrevX], s.prevX) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[PointerSlot::PrevY], s.prevY) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[PointerSlot::MoveX], s.moveX) << "at " << s.cx;
        EXPECT_FLOAT_EQ(t[PointerSlot::MoveY], s.moveY) << "at " << s.cx;
    }
    // Only pointer 0 is fed.
    for (int i = 1; i < 10; i++)
        for (int k = 0; k < 10; k++) EXPECT_EQ(ASys.Touch[i][k], 0);
}

TEST_F(InputTest, BumpCursorMovesJustPastTheRightEdge) {
    // X lands 16 past the 800-wide canvas. Y is half the canvas height in whole numbers, so a
    // height of 601 still gives 300.
    ASys.BumpCursorSys();
    EXPECT_EQ(Feed.cursorX, 816);
    EXPECT_EQ(Feed.cursorY, 300);
    ASys.CanvasHeight = 601;
    ASys.BumpCursorSys();
    EXPECT_EQ(Feed.cursorY, 300);  // whole-number halving
    Poll();
    EXPECT_GT(ASys.Touch[0][PointerSlot::X], 800);
}

// The window height is the monitor height less 128, and the width is that height times the shape,
// truncated: 1024 - 128 = 896, and 896 * 4 / 3 = 1194.67, giving 1194.
TEST_F(InputTest, WindowPresetsFromQAndADigit) {
    struct Case {
        std::vector<int> keys;
        int monitorW, monitorH;
        int wide, high;
    } cases[] = {
        {{Key::Q, GLFW_KEY_1}, 1280, 1024, 1194, 896},              // 4:3
        {{Key::Q, GLFW_KEY_2}, 1280, 1024, 1592, 896},              // 16:9
        {{Key::Q, GLFW_KEY_3}, 1280, 1024, 672, 896},               // 3:4
        {{Key::Q, GLFW_KEY_4}, 1280, 1024, 1590, 896},
        {{Key::Q, GLFW_KEY_5}, 1280, 1024, 504, 896},
        {{Key::Q, GLFW_KEY_6}, 1280, 1024, 1797, 832},              // too wide for the monitor: 64 lower first
        {{Key::Q, GLFW_KEY_6}, 2560, 1080, 2056, 952},              // fits: full height
        {{Key::Q, GLFW_KEY_7}, 1280, 1024, 413, 896},
        {{Key::Q, GLFW_KEY_1, GLFW_KEY_3}, 1280, 1024, 1194, 896},  // two digits: the lower one
        {{Key::Q}, 1280, 1024, 0, 0},                               // Q alone
        {{GLFW_KEY_1}, 1280, 1024, 0, 0},                           // digit alone
        {{Key::Q, GLFW_KEY_0}, 1280, 1024, 0, 0},                   // no shape for 0, 8, 9
        {{Key::Q, GLFW_KEY_8}, 1280, 1024, 0, 0},
        {{Key::Q, GLFW_KEY_KP_1}, 1280, 1024, 0, 0},                // the keypad digits are not used
        {{Key::Q, GLFW_KEY_1}, 0, 0, 0, 0},                         // no monitor mode: nothing to size against
    };
    for (const Case& c : cases) {
        for (auto& k : Feed.key) k = 0;
        for (int k : c.keys) Feed.key[k] = 1;
        Feed.monitorWide = c.monitorW;
        Feed.monitorHigh = c.monitorH;
        // Cases with no preset expect 0, so the preset is recomputed on every poll and does not
        // keep the previous case's size.
        Poll();
        EXPECT_EQ(ASys.PresetWide, c.wide) << "keys " << c.keys.size() << " last " << c.keys.back();
        EXPECT_EQ(ASys.PresetHigh, c.high) << "keys " << c.keys.size() << " last " << c.keys.back();
    }
}

TEST_F(InputTest, ControllerFoundPushedStaysSilentUntilSeenAtRest) {
    StartLog();
    // While a pad has not been seen at rest, its elements read 0 and JoyUsable is 0.
    Plug(0, {-1.0f, 0, 0, 0});  // stick held left when found
    Poll();
    EXPECT_EQ(ASys.Joy[0][kPadPresent], 1.0f);
    EXPECT_EQ(ASys.Joy[0][kPadEngaged], 0.0f);
    EXPECT_EQ(ASys.Joy[0][kPadAxis], 0.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 0);
    Poll();
    EXPECT_EQ(ASys.Joy[0][kPadAxis], 0.0f);

    Feed.pad[0].axes[0] = 0.1f;  // released (inside the rest zone)
    Poll();
    EXPECT_EQ(ASys.Joy[0][kPadEngaged], 1.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 1);
    EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis], 0.1f);

    Feed.pad[0].axes[0] = -1.0f;  // now the push counts
    Poll();
    EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis], -1.0f);

    // Unplugging clears only the present flag; the engaged flag stays set, so a replugged pad acts
    // at once and prints no second ID block.
    Feed.pad[0].present = 0;  // unplugged: only the present flag clears
    Poll();
    EXPECT_EQ(ASys.Joy[0][kPadPresent], 0.0f);
    EXPECT_EQ(ASys.Joy[0][kPadEngaged], 1.0f);
    EXPECT_EQ(ASys.JoyUsable(0), 0);

    Plug(0, {-1.0f});  // plugged back pushed: already engaged, acts at once
    Poll();
    EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis], -1.0f);
    Feed.pad[0].axes[0] = 0;
    Poll();
    std::string out = TakeLog();
    // The ID block appears exactly once, when the pad first engages.
    EXPECT_EQ(out, "\n\n--=--\nController ID 'Pad 0'\n--=--\n\n");
}

// A pad engages only when axes 0 to 3 are within ±0.3 inclusive and no button is held. Axis 4 and
// above are ignored.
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
        // ClearInputTables resets every case to an unengaged pad, so each case tests engagement
        // from scratch.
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
        EXPECT_EQ(ASys.Joy[1][kPadEngaged] == 1.0f, c.engaged) << c.what;
        EXPECT_EQ(out.find("Controller ID") != std::string::npos, c.engaged) << c.what;
        if (!c.engaged) {
            // While the pad is not engaged, every element below kPadEngaged reads 0.
            for (int k = 0; k < kPadEngaged; k++) EXPECT_EQ(ASys.Joy[1][k], 0.0f) << c.what << " element " << k;
        }
    }
}

TEST_F(InputTest, ControllerValuesLandInTheirElements) {
    Plug(2, {0.1f, 0.2f, -0.2f, 0.25f, 0.9f}, {}, 5, 8);
    Poll();
    // The buttons are pressed only after the first poll, because a held button would keep the pad
    // from engaging.
    Feed.pad[2].buttons[0] = Feed.pad[2].buttons[7] = 1;  // pressed once engaged
    Poll();
    const float* j = ASys.Joy[2];
    EXPECT_EQ(j[kPadPresent], 1.0f);
    EXPECT_EQ(j[kPadEngaged], 1.0f);
    EXPECT_FLOAT_EQ(j[kPadAxis], 0.1f);
    EXPECT_FLOAT_EQ(j[kPadAxis + 1], 0.2f);
    EXPECT_FLOAT_EQ(j[kPadAxis + 2], -0.2f);
    EXPECT_FLOAT_EQ(j[kPadAxis + 3], 0.25f);
    EXPECT_FLOAT_EQ(j[kPadAxis + 4], 0.9f);
    EXPECT_EQ(j[0], 1.0f);
    EXPECT_EQ(j[7], 1.0f);
    EXPECT_EQ(j[1], 0.0f);
    // Buttons fill elements from 0 and axes start at kPadAxis. Elements between PadMaxButtons and
    // kPadAxis stay 0.
    for (int k = PadMaxButtons; k < kPadAxis; k++) EXPECT_EQ(j[k], 0.0f);
    // The other ports are empty.
    for (int c : {0, 1, 3}) EXPECT_EQ(ASys.Joy[c][kPadPresent], 0.0f);
}

// Only axes 1 and 3, the vertical axes of the two sticks, change sign when inverted.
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
        EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis], 0.5f);
        EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis + 1], -1.0f * sign);
        EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis + 2], -0.5f);
        EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis + 3], -0.7f * sign);
        EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis + 4], -0.4f);
    }
    // Only exactly 1 inverts.
    Poll(2);
    // A value of 2 is not treated as true: the axis keeps its sign.
    EXPECT_FLOAT_EQ(ASys.Joy[0][kPadAxis + 1], -1.0f);
}

TEST_F(InputTest, ElementCountsAreCappedAndBadCountsAreHarmless) {
    Plug(0, {}, {}, 0, 0);
    for (int k = 0; k < PadMaxAxes; k++) Feed.pad[0].axes[k] = 0.2f;
    for (int k = 0; k < PadMaxButtons; k++) Feed.pad[0].buttons[k] = 0;
    // Counts above the caps are cut to PadMaxAxes and PadMaxButtons, so no element past the axis
    // block is written.
    Feed.pad[0].axisCount = 1000;
    Feed.pad[0].buttonCount = 1000;
    Poll();
    for (int k = kPadAxis; k < kPadAxis + PadMaxAxes; k++) EXPECT_FLOAT_EQ(ASys.Joy[0][k], 0.2f) << k;
    for (int k = kPadAxis + PadMaxAxes; k < kPadEngaged; k++) EXPECT_EQ(ASys.Joy[0][k], 0.0f) << k;
    EXPECT_EQ(ASys.Joy[0][kPadEngaged], 1.0f);
    EXPECT_EQ(ASys.Joy[0][kPadPresent], 1.0f);

    // Negative counts read no elements at all, leaving every value element at 0.
    Feed.pad[0].axisCount = -5;
    Feed.pad[0].buttonCount = -5;
    Poll();
    for (int k = 0; k < kPadEngaged; k++) EXPECT_EQ(ASys.Joy[0][k], 0.0f) << k;
}

TEST_F(InputTest, ASmallerControllerInTheSamePortInheritsNothing) {
    Plug(0, {0, 0, 0, 0, 0.2f, 0.2f}, {}, 6, 16);
    Poll();
    Feed.pad[0].buttons[12] = 1;
    Poll();
    EXPECT_EQ(ASys.Joy[0][12], 1.0f);
    // Elements past the new, smaller counts are cleared, so button 12 and axis 4 from the earlier
    // pad read 0.
    Plug(0, {0, 0}, {}, 2, 4);  // a different, smaller pad
    Poll();
    EXPECT_EQ(ASys.Joy[0][12], 0.0f);
    EXPECT_EQ(ASys.Joy[0][kPadAxis + 4], 0.0f);
}

TEST_F(InputTest, FlushKeysClearsTheSlotsOnly) {
    Hold({Key::Return, Key::Escape});
    Feed.focused = 1;
    Poll();
    // FlushKeys zeroes only the slots below InputSlot::Polled; the value planted in Polled must
    // survive.
    ASys.Keyv[InputSlot::Polled] = 5;
    ASys.FlushKeys();
    for (int s = 0; s < InputSlot::Polled; s++) EXPECT_EQ(ASys.Keyv[s], 0);
    EXPECT_EQ(ASys.Keyv[InputSlot::Polled], 5);
}
