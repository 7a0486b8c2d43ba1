#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "InputFixture.h"

namespace {

// The action's bindings from oldest to newest, read from slots 48..63.
std::vector<int> Column(int action) {
    std::vector<int> codes;
    for (int s = 48; s < 64; s++)
        if (ASys.redef[s][action] != 0) codes.push_back(ASys.redef[s][action]);
    return codes;
}

// Whether any slot of any action holds the code.
int CountAnywhere(int code) {
    int n = 0;
    for (int s = 0; s < 64; s++)
        for (int a = 0; a < 16; a++) n += ASys.redef[s][a] == code;
    return n;
}

}  // namespace

TEST_F(InputTest, DefineKeyAddsNewestInSlot63) {
    ASys.DefineKey(5, 88);
    EXPECT_EQ(ASys.redef[63][5], 88);
    EXPECT_EQ(CountAnywhere(88), 1);
    ASys.DefineKey(5, 89);
    EXPECT_EQ(ASys.redef[63][5], 89);
    EXPECT_EQ(ASys.redef[62][5], 88);
    for (int s = 0; s < 48; s++)
        for (int a = 0; a < 16; a++) EXPECT_EQ(ASys.redef[s][a], 0);
}

TEST_F(InputTest, BindingACodeMovesItFromItsOldAction) {
    ASys.DefineKey(11, 88);
    ASys.DefineKey(11, 90);  // Z on Button 2
    ASys.DefineKey(11, 76);
    ASys.DefineKey(10, 90);  // now Z on Button 1
    EXPECT_EQ(Column(11), (std::vector<int>{88, 76}));
    EXPECT_EQ(Column(10), (std::vector<int>{90}));
    EXPECT_EQ(CountAnywhere(90), 1);
    // Binding it again to the same action makes it the newest.
    ASys.DefineKey(10, 32);
    ASys.DefineKey(10, 90);
    EXPECT_EQ(Column(10), (std::vector<int>{32, 90}));
}

TEST_F(InputTest, OneBindingPerControllerWhileKeysAccumulate) {
    ASys.DefineKey(0, 510);  // controller 0, button 10
    ASys.DefineKey(0, 610);  // controller 1
    ASys.DefineKey(0, 265);
    ASys.DefineKey(0, 511);  // controller 0 again: replaces 510
    EXPECT_EQ(Column(0), (std::vector<int>{610, 265, 511}));
    ASys.DefineKey(0, 87);  // a second key sits beside the first
    EXPECT_EQ(Column(0), (std::vector<int>{610, 265, 511, 87}));
    ASys.DefineKey(0, 551);  // an axis of controller 0 replaces its button
    EXPECT_EQ(Column(0), (std::vector<int>{610, 265, 87, 551}));
    // Other actions keep their own controller-0 bindings.
    ASys.DefineKey(1, 512);
    EXPECT_EQ(Column(0), (std::vector<int>{610, 265, 87, 551}));
    EXPECT_EQ(Column(1), (std::vector<int>{512}));
}

TEST_F(InputTest, SeventeenthBindingDropsTheOldest) {
    std::vector<int> expected;
    for (int code = 65; code <= 81; code++) ASys.DefineKey(2, code);
    for (int code = 66; code <= 81; code++) expected.push_back(code);
    EXPECT_EQ(Column(2), expected);
    EXPECT_EQ(ASys.redef[48][2], 66);
    EXPECT_EQ(CountAnywhere(65), 0);
}

TEST_F(InputTest, DefineKeyRefusesActionsOutOfRange) {
    ASys.DefineKey(3, 70);
    for (int action : {-1, 16, 1000, INT_MIN, INT_MAX}) ASys.DefineKey(action, 70);
    EXPECT_EQ(Column(3), (std::vector<int>{70}));
}

TEST_F(InputTest, ClearKeysEmptiesTheWholeTable) {
    ASys.redef[0][0] = 5;
    ASys.DefineKey(15, 300);
    ASys.ClearKeys();
    for (int s = 0; s < 64; s++)
        for (int a = 0; a < 16; a++) EXPECT_EQ(ASys.redef[s][a], 0);
}

TEST_F(InputTest, ActionValueFromBoundKeysAndControllerElements) {
    PlugEngaged(0);
    struct Case {
        const char* what;
        std::vector<int> codes;  // bound to action 12
        std::vector<int> keys;   // held
        std::vector<int> buttons;
        float axis2;  // axis 2 of controller 0 (the right stick is not a direction of action 12)
        float value;
    } cases[] = {
        {"bound key held", {67}, {67}, {}, 0, 1.0f},
        {"bound key up", {67}, {}, {}, 0, 0},
        {"other key held", {67}, {68}, {}, 0, 0},
        {"one of several keys", {67, 74, 342}, {342}, {}, 0, 1.0f},
        {"controller button", {502}, {}, {2}, 0, 1.0f},
        {"button of an absent controller", {602}, {}, {2}, 0, 0},
        {"axis binding gives its sign", {552}, {}, {}, -0.8f, -0.8f},
        {"axis inside the dead zone", {552}, {}, {}, 0.25f, 0},
        {"axis just outside", {552}, {}, {}, 0.26f, 0.26f},
        {"key beats a smaller axis", {67, 552}, {67}, {}, -0.8f, 1.0f},
        {"flags are no elements", {598, 599}, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ASys.ClearKeys();
        for (int code : c.codes) ASys.DefineKey(12, code);
        Hold({});
        for (int k : c.keys) Feed.key[k] = 1;
        for (auto& b : Feed.pad[0].buttons) b = 0;
        for (int b : c.buttons) Feed.pad[0].buttons[b] = 1;
        Feed.pad[0].axes[2] = c.axis2;
        Poll();
        EXPECT_FLOAT_EQ(ASys.ActionValue[12], c.value) << c.what;
        EXPECT_FLOAT_EQ(ASys.vKey(12), c.value) << c.what;
    }
}

TEST_F(InputTest, DamagedBindingsAreInactive) {
    // Everything held, every element of every controller pushed: a code that
    // names nothing must still read 0 and must not index outside any table.
    const int garbage[] = {-1, INT_MIN, 349, 350, 450, 499, 898, 899, 900, 999, 1000, 1050, 99999, INT_MAX};
    for (int c = 0; c < 4; c++) PlugEngaged(c);
    for (int c = 0; c < 4; c++) {
        for (auto& b : Feed.pad[c].buttons) b = 1;
        for (auto& a : Feed.pad[c].axes) a = 0;  // sticks centred: no stick contribution
        for (int k = 4; k < PadMaxAxes; k++) Feed.pad[c].axes[k] = 1.0f;
        Feed.pad[c].axisCount = PadMaxAxes;
        Feed.pad[c].buttonCount = PadMaxButtons;
    }
    for (auto& k : Feed.key) k = 1;
    int s = 48;
    for (int code : garbage) ASys.redef[s++][9] = code;
    for (int i = 0; i < 48; i++) ASys.redef[i][9] = 32;  // unused slots are never read
    Poll();
    EXPECT_EQ(ASys.ActionValue[9], 0.0f);
}

TEST_F(InputTest, SticksFeedTheDirectionActions) {
    for (int c = 0; c < 2; c++) PlugEngaged(c);
    struct Case {
        const char* what;
        float pad0[4], pad1[4];
        float actions[8];  // Up Right Down Left, then the right stick's
    } cases[] = {
        {"centred", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"half right", {0.5f, 0, 0, 0}, {}, {0, 0.5f, 0, 0, 0, 0, 0, 0}},
        {"full up", {0, -1.0f, 0, 0}, {}, {1.0f, 0, 0, 0, 0, 0, 0, 0}},
        {"inside the dead zone", {0.25f, -0.25f, 0, 0}, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Once one axis is out, the other's small value counts as well.
        {"out on one axis", {-0.6f, 0.2f, 0, 0}, {}, {0, 0, 0.2f, 0.6f, 0, 0, 0, 0}},
        {"right stick", {0, 0, -0.6f, 0.7f}, {}, {0, 0, 0, 0, 0, 0, 0.7f, 0.6f}},
        {"right stick up-right", {0, 0, 0.3f, -0.9f}, {}, {0, 0, 0, 0, 0.9f, 0.3f, 0, 0}},
        {"two controllers: the larger push", {0.4f, 0, 0, 0}, {0.7f, 0, 0, 0}, {0, 0.7f, 0, 0, 0, 0, 0, 0}},
        {"two controllers opposite", {0.4f, 0, 0, 0}, {-0.9f, 0, 0, 0}, {0, 0.4f, 0, 0.9f, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 4; k++) {
            Feed.pad[0].axes[k] = c.pad0[k];
            Feed.pad[1].axes[k] = c.pad1[k];
        }
        Poll();
        for (int a = 0; a < 8; a++) EXPECT_FLOAT_EQ(ASys.ActionValue[a], c.actions[a]) << c.what << " action " << a;
        for (int a = 8; a < 16; a++) EXPECT_EQ(ASys.ActionValue[a], 0.0f) << c.what;
    }
}

TEST_F(InputTest, BoundKeyAndStickTakeTheLarger) {
    PlugEngaged(0);
    ASys.DefineKey(1, 262);
    Feed.pad[0].axes[0] = 0.6f;
    Poll();
    EXPECT_FLOAT_EQ(ASys.ActionValue[1], 0.6f);
    Hold({262});
    Poll();
    EXPECT_FLOAT_EQ(ASys.ActionValue[1], 1.0f);
}

TEST_F(InputTest, ControllerNotYetAtRestFeedsNoAction) {
    ASys.DefineKey(10, 500);
    Plug(0, {1.0f, 0, 0, 0}, {0});
    Poll();
    EXPECT_EQ(ASys.ActionValue[10], 0.0f);
    EXPECT_EQ(ASys.ActionValue[1], 0.0f);
}

TEST_F(InputTest, CaptureWaitsForTheOpeningKeyToBeReleased) {
    Hold({257});  // Return opened the capture
    Poll();
    ASys.LockAll();
    for (int f : ASys.ignorePress) ASSERT_EQ(f, 1);
    EXPECT_EQ(ASys.AnyKey(), -1);
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // still held
    Hold({257, 90});                // another key while Return is still down
    Poll();
    EXPECT_EQ(ASys.AnyKey(), 90);
    Hold({});
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // released
    Hold({257});
    Poll();
    EXPECT_EQ(ASys.AnyKey(), 257);  // pressed again
}

TEST_F(InputTest, CaptureTakesTheLowestNewCodeKeysBeforeControllers) {
    PlugEngaged(1);
    Hold({257, 32, 348});
    Feed.pad[1].buttons[3] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), 32);
    Hold({});
    Poll();
    EXPECT_EQ(ASys.AnyKey(), 603);
}

TEST_F(InputTest, CaptureOfControllerButtonsNeverAxes) {
    PlugEngaged(0);
    PlugEngaged(3);
    ASys.LockAll();
    Feed.pad[3].buttons[7] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // held since the capture started
    Feed.pad[3].buttons[7] = 0;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);
    Feed.pad[0].axes[0] = 1.0f;  // sticks are never taken
    Feed.pad[0].axes[5] = -1.0f;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);
    Feed.pad[3].buttons[7] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), 807);
}

TEST_F(InputTest, CaptureIgnoresControllersThatAreNotUsable) {
    Plug(2, {}, {4});  // found with a button held: not engaged
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);
}

TEST_F(InputTest, ButtonNames) {
    PlugEngaged(0);
    PlugEngaged(3);
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {32, "[ Space ]"},
        {257, "[ Return ]"},
        {1, "[ ??? ]"},
        {349, "[ ??? ]"},
        {350, "N/A"},
        {499, "N/A"},
        {0, "N/A"},
        {-1, "N/A"},
        {INT_MIN, "N/A"},
        {507, "Joy 1 Button 7"},
        {549, "Joy 1 Button 49"},
        {550, "Joy 1 Axis 0"},
        {597, "Joy 1 Axis 47"},
        {598, "N/A"},
        {599, "N/A"},
        {607, "N/A"},  // controller 1 absent
        {707, "N/A"},
        {800, "Joy 4 Button 0"},
        {852, "Joy 4 Axis 2"},
        {899, "N/A"},
        {900, "N/A"},
        {1000, "N/A"},
        {INT_MAX, "N/A"},
    };
    for (const Case& c : cases) EXPECT_EQ(ASys.ButtonName(c.code), c.name) << c.code;
}

TEST_F(InputTest, KeyNameTable) {
    ASys.InitKeyNames();
    struct Case {
        int code;
        const char* name;
    } named[] = {
        {32, "Space"},     {39, "'"},          {44, ","},           {45, "-"},          {46, "."},
        {47, "/"},         {59, ";"},          {61, "="},           {91, "["},          {92, "\\"},
        {93, "]"},         {96, "`"},          {48, "0"},           {57, "9"},          {65, "A"},
        {77, "M"},         {90, "Z"},          {256, "Escape"},     {257, "Return"},    {258, "Tab"},
        {259, "Backspace"}, {260, "Insert"},   {261, "Delete"},     {262, "Right"},     {263, "Left"},
        {264, "Down"},     {265, "Up"},        {266, "Page Up"},    {267, "Page Down"}, {268, "Home"},
        {269, "End"},      {280, "Caps Lock"}, {281, "Scroll Lock"}, {282, "Num Lock"}, {283, "Print Screen"},
        {284, "Pause"},    {290, "F1"},        {299, "F10"},        {314, "F25"},       {320, "Num 0"},
        {329, "Num 9"},    {330, "Num ."},     {331, "Num /"},      {332, "Num *"},     {333, "Num -"},
        {334, "Num +"},    {335, "Num Enter"}, {336, "Num ="},      {340, "Left Shift"}, {341, "Left Ctrl"},
        {342, "Left Alt"}, {343, "Left Super"}, {344, "Right Shift"}, {345, "Right Ctrl"}, {346, "Right Alt"},
        {347, "Right Super"}, {348, "Menu"},
    };
    for (const Case& c : named) EXPECT_EQ(KeyName[c.code], c.name) << c.code;
    for (int code : {0, 31, 33, 38, 40, 58, 60, 62, 64, 94, 95, 97, 122, 161, 162, 255, 270, 279, 285, 289, 315,
                     319, 337, 339, 349})
        EXPECT_EQ(KeyName[code], "???") << code;
    // Nothing is named beyond the listed keys.
    int namedCount = 0;
    for (const std::string& n : KeyName) namedCount += n != "???";
    EXPECT_EQ(namedCount, 12 + 10 + 26 + 14 + 5 + 25 + 17 + 9);
}
