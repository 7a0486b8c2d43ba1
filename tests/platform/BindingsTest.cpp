// The binding table: defining, ageing and dropping bindings, key names and damaged codes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "InputFixture.h"

namespace {

// Bindings for an action live in slots kFirst to kNewest. The newest is at kNewest.
constexpr int kFirst = VelkSys::kFirstBinding, kNewest = VelkSys::kNewestBinding;

// The action's bindings from oldest to newest, read from slots kFirst to kNewest.
std::vector<int> Column(int action) {
    // A 0 marks an empty slot and is skipped, so gaps do not show in the result.
    std::vector<int> codes;
    for (int s = kFirst; s <= kNewest; s++)
        if (ASys.redef[s][action] != 0) codes.push_back(ASys.redef[s][action]);
    return codes;
}

// Whether any slot of any action holds the code.
int CountAnywhere(int code) {
    // Returns a count, not a flag, so duplicates show up. The scan also covers the slots below
    // kFirst.
    int n = 0;
    for (int s = 0; s < kBindingSlots; s++)
        for (int a = 0; a < Action::Count; a++) n += ASys.redef[s][a] == code;
    return n;
}

}  // namespace

// Each new binding goes to kNewest and the one there moves down one slot.
TEST_F(InputTest, DefineKeyAddsNewestInSlot63) {
    const int action = Action::Stick2Right;  // any action
    ASys.DefineKey(action, Key::X);
    EXPECT_EQ(ASys.redef[kNewest][action], Key::X);
    EXPECT_EQ(CountAnywhere(Key::X), 1);
    ASys.DefineKey(action, GLFW_KEY_Y);
    EXPECT_EQ(ASys.redef[kNewest][action], GLFW_KEY_Y);
    EXPECT_EQ(ASys.redef[kNewest - 1][action], Key::X);
    // No binding may appear in the slots below kFirst, for any action.
    for (int s = 0; s < kFirst; s++)
        for (int a = 0; a < Action::Count; a++) EXPECT_EQ(ASys.redef[s][a], 0);
}

TEST_F(InputTest, BindingACodeMovesItFromItsOldAction) {
    ASys.DefineKey(Action::Button2, Key::X);
    ASys.DefineKey(Action::Button2, Key::Z);
    ASys.DefineKey(Action::Button2, Key::L);
    // Z moves from Button2 to Button1: a code is bound to at most one action.
    ASys.DefineKey(Action::Button1, Key::Z);  // now Z on Button 1
    EXPECT_EQ(Column(Action::Button2), (std::vector<int>{Key::X, Key::L}));
    EXPECT_EQ(Column(Action::Button1), (std::vector<int>{Key::Z}));
    EXPECT_EQ(CountAnywhere(Key::Z), 1);
    // Binding it again to the same action makes it the newest.
    ASys.DefineKey(Action::Button1, Key::Space);
    // A code already bound to this action is not duplicated; it moves to newest.
    ASys.DefineKey(Action::Button1, Key::Z);
    EXPECT_EQ(Column(Action::Button1), (std::vector<int>{Key::Space, Key::Z}));
}

TEST_F(InputTest, OneBindingPerControllerWhileKeysAccumulate) {
    // PadCode(controller, element): element numbers from kPadAxis on name axes.
    const int pad0Button10 = PadCode(0, 10), pad1Button10 = PadCode(1, 10), pad0Button11 = PadCode(0, 11);
    const int pad0Axis1 = PadCode(0, kPadAxis + 1);
    ASys.DefineKey(Action::Up, pad0Button10);
    ASys.DefineKey(Action::Up, pad1Button10);
    ASys.DefineKey(Action::Up, Key::Up);
    // An action keeps one code per controller, whether button or axis, while any number of keys
    // can be bound alongside it.
    ASys.DefineKey(Action::Up, pad0Button11);  // controller 0 again: replaces its button 10
    EXPECT_EQ(Column(Action::Up), (std::vector<int>{pad1Button10, Key::Up, pad0Button11}));
    ASys.DefineKey(Action::Up, Key::W);  // a second key sits beside the first
    EXPECT_EQ(Column(Action::Up), (std::vector<int>{pad1Button10, Key::Up, pad0Button11, Key::W}));
    ASys.DefineKey(Action::Up, pad0Axis1);  // an axis of controller 0 replaces its button
    EXPECT_EQ(Column(Action::Up), (std::vector<int>{pad1Button10, Key::Up, Key::W, pad0Axis1}));
    // Other actions keep their own controller-0 bindings.
    ASys.DefineKey(Action::Right, PadCode(0, 12));
    EXPECT_EQ(Column(Action::Up), (std::vector<int>{pad1Button10, Key::Up, Key::W, pad0Axis1}));
    EXPECT_EQ(Column(Action::Right), (std::vector<int>{PadCode(0, 12)}));
}

TEST_F(InputTest, SeventeenthBindingDropsTheOldest) {
    std::vector<int> expected;
    // A to Q are 17 keys. Only the 16 newest, B to Q, are kept, and A is gone from the whole
    // table.
    for (int code = Key::A; code <= Key::Q; code++) ASys.DefineKey(Action::Down, code);
    for (int code = Key::B; code <= Key::Q; code++) expected.push_back(code);
    EXPECT_EQ(Column(Action::Down), expected);
    EXPECT_EQ(ASys.redef[kFirst][Action::Down], Key::B);
    EXPECT_EQ(CountAnywhere(Key::A), 0);
}

TEST_F(InputTest, DefineKeyRefusesActionsOutOfRange) {
    ASys.DefineKey(Action::Left, GLFW_KEY_F);
    // Each out-of-range action, the extreme ints included, is refused and leaves Left's binding as
    // it was.
    for (int action : {-1, int(Action::Count), 1000, INT_MIN, INT_MAX}) ASys.DefineKey(action, GLFW_KEY_F);
    EXPECT_EQ(Column(Action::Left), (std::vector<int>{GLFW_KEY_F}));
}

TEST_F(InputTest, ClearKeysEmptiesTheWholeTable) {
    // Written directly into a slot below kFirst, to show ClearKeys empties those slots as well.
    ASys.redef[0][0] = 5;
    ASys.DefineKey(Action::RightShoulder, Key::F11);
    ASys.ClearKeys();
    for (int s = 0; s < kBindingSlots; s++)
        for (int a = 0; a < Action::Count; a++) EXPECT_EQ(ASys.redef[s][a], 0);
}

TEST_F(InputTest, ActionValueFromBoundKeysAndControllerElements) {
    PlugEngaged(0);
    struct Case {
        const char* what;
        std::vector<int> codes;  // bound to Button3
        std::vector<int> keys;   // held
        std::vector<int> buttons;
        float axis2;  // axis 2 of controller 0 (the right stick is not a direction of Button3)
        // The dead zone is 0.25. 0.25 gives 0, while 0.26 comes through unchanged, not rescaled.
        // With a key and an axis both bound, the larger size wins: the key's 1.0 beats the axis's
        // -0.8.
        float value;
    } cases[] = {
        {"bound key held", {Key::C}, {Key::C}, {}, 0, 1.0f},
        {"bound key up", {Key::C}, {}, {}, 0, 0},
        {"other key held", {Key::C}, {Key::D}, {}, 0, 0},
        {"one of several keys", {Key::C, Key::J, Key::LeftAlt}, {Key::LeftAlt}, {}, 0, 1.0f},
        {"controller button", {PadCode(0, 2)}, {}, {2}, 0, 1.0f},
        {"button of an absent controller", {PadCode(1, 2)}, {}, {2}, 0, 0},
        {"axis binding gives its sign", {PadCode(0, kPadAxis + 2)}, {}, {}, -0.8f, -0.8f},
        {"axis inside the dead zone", {PadCode(0, kPadAxis + 2)}, {}, {}, 0.25f, 0},
        {"axis just outside", {PadCode(0, kPadAxis + 2)}, {}, {}, 0.26f, 0.26f},
        {"key beats a smaller axis", {Key::C, PadCode(0, kPadAxis + 2)}, {Key::C}, {}, -0.8f, 1.0f},
        {"flags are no elements", {PadCode(0, kPadEngaged), PadCode(0, kPadPresent)}, {}, {}, 0, 0},
    };
    // Each case starts from no bindings and nothing held, so no case leaks into the next.
    for (const Case& c : cases) {
        ASys.ClearKeys();
        for (int code : c.codes) ASys.DefineKey(Action::Button3, code);
        Hold({});
        for (int k : c.keys) Feed.key[k] = 1;
        for (auto& b : Feed.pad[0].buttons) b = 0;
        for (int b : c.buttons) Feed.pad[0].buttons[b] = 1;
        Feed.pad[0].axes[2] = c.axis2;
        Poll();
        EXPECT_FLOAT_EQ(ASys.ActionValue[Action::Button3], c.value) << c.what;
        // vKey must agree with the stored ActionValue.
        EXPECT_FLOAT_EQ(ASys.vKey(Action::Button3), c.value) << c.what;
    }
}

TEST_F(InputTest, DamagedBindingsAreInactive) {
    // Everything held, every element of every controller pushed: a code that
    // names nothing must still read 0 and must not index outside any table.
    const int garbage[] = {-1, INT_MIN, 349, 350, 450, 499, 898, 899, 900, 999, 1000, 1050, 99999, INT_MAX};
    // All four controllers engaged, every button pressed and the axes from 4 up pushed to 1.0, so
    // any code that landed on an element would read as active.
    for (int c = 0; c < 4; c++) PlugEngaged(c);
    for (int c = 0; c < 4; c++) {
        for (auto& b : Feed.pad[c].buttons) b = 1;
        for (auto& a : Feed.pad[c].axes) a = 0;  // sticks centred: no stick contribution
        for (int k = 4; k < PadMaxAxes; k++) Feed.pad[c].axes[k] = 1.0f;
        Feed.pad[c].axisCount = PadMaxAxes;
        Feed.pad[c].buttonCount = PadMaxButtons;
    }
    for (auto& k : Feed.key) k = 1;
    int s = kFirst;
    // 14 damaged codes fill slots from kFirst, which fits within the 16 binding slots.
    for (int code : garbage) ASys.redef[s++][Action::BackSelect] = code;
    for (int i = 0; i < kFirst; i++) ASys.redef[i][Action::BackSelect] = Key::Space;  // unused slots are never read
    Poll();
    EXPECT_EQ(ASys.ActionValue[Action::BackSelect], 0.0f);
}

TEST_F(InputTest, SticksFeedTheDirectionActions) {
    for (int c = 0; c < 2; c++) PlugEngaged(c);
    struct Case {
        // Axes 0 and 1 are the left stick, with x positive to the right and y negative for up.
        // Axes 2 and 3 are the right stick. The actions array is indexed from Action::Up.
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
    // For each direction the larger push of either controller counts, so pushes in opposite
    // directions feed both directions.
    for (const Case& c : cases) {
        for (int k = 0; k < 4; k++) {
            Feed.pad[0].axes[k] = c.pad0[k];
            Feed.pad[1].axes[k] = c.pad1[k];
        }
        Poll();
        for (int a = Action::Up; a <= Action::Stick2Left; a++)
            EXPECT_FLOAT_EQ(ASys.ActionValue[a], c.actions[a]) << c.what << " action " << a;
        // Sticks feed only the eight direction actions. Every action from Start on stays 0.
        for (int a = Action::Start; a < Action::Count; a++) EXPECT_EQ(ASys.ActionValue[a], 0.0f) << c.what;
    }
}

TEST_F(InputTest, BoundKeyAndStickTakeTheLarger) {
    PlugEngaged(0);
    ASys.DefineKey(Action::Right, Key::Right);
    Feed.pad[0].axes[0] = 0.6f;
    Poll();
    // The stick alone gives 0.6. With the bound key held as well, the larger value, 1.0, wins.
    EXPECT_FLOAT_EQ(ASys.ActionValue[Action::Right], 0.6f);
    Hold({Key::Right});
    Poll();
    EXPECT_FLOAT_EQ(ASys.ActionValue[Action::Right], 1.0f);
}

TEST_F(InputTest, ControllerNotYetAtRestFeedsNoAction) {
    ASys.DefineKey(Action::Button1, PadCode(0, 0));
    // Plug(controller, axes, buttons): found with the stick pushed and button 0 held, so not yet
    // at rest.
    Plug(0, {1.0f, 0, 0, 0}, {0});
    Poll();
    EXPECT_EQ(ASys.ActionValue[Action::Button1], 0.0f);
    EXPECT_EQ(ASys.ActionValue[Action::Right], 0.0f);
}

TEST_F(InputTest, CaptureWaitsForTheOpeningKeyToBeReleased) {
    Hold({Key::Return});  // Return opened the capture
    Poll();
    // LockAll marks every code to be ignored until it is released. AnyKey returns -1 while nothing
    // fresh is pressed.
    ASys.LockAll();
    for (int f : ASys.ignorePress) ASSERT_EQ(f, 1);
    EXPECT_EQ(ASys.AnyKey(), -1);
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // still held
    // Z is new even while Return is still held, so it is taken.
    Hold({Key::Return, Key::Z});  // another key while Return is still down
    Poll();
    EXPECT_EQ(ASys.AnyKey(), Key::Z);
    Hold({});
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // released
    // Once released, Return clears its ignore flag and counts on its next press.
    Hold({Key::Return});
    Poll();
    EXPECT_EQ(ASys.AnyKey(), Key::Return);  // pressed again
}

TEST_F(InputTest, CaptureTakesTheLowestNewCodeKeysBeforeControllers) {
    PlugEngaged(1);
    // With no LockAll, all three are new. Space (32) is lower than Return (257) and Menu (348).
    Hold({Key::Return, Key::Space, GLFW_KEY_MENU});
    Feed.pad[1].buttons[3] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), Key::Space);
    Hold({});
    // Once the keys are released, the controller button still held is taken.
    Poll();
    EXPECT_EQ(ASys.AnyKey(), PadCode(1, 3));
}

TEST_F(InputTest, CaptureOfControllerButtonsNeverAxes) {
    PlugEngaged(0);
    PlugEngaged(3);
    ASys.LockAll();
    // Held when the capture started, so it is ignored until released and pressed again.
    Feed.pad[3].buttons[7] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);  // held since the capture started
    Feed.pad[3].buttons[7] = 0;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);
    // Axes are never taken, however far they are pushed.
    Feed.pad[0].axes[0] = 1.0f;  // sticks are never taken
    Feed.pad[0].axes[5] = -1.0f;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), -1);
    Feed.pad[3].buttons[7] = 1;
    Poll();
    EXPECT_EQ(ASys.AnyKey(), PadCode(3, 7));
}

TEST_F(InputTest, CaptureIgnoresControllersThatAreNotUsable) {
    // A controller found with a button held is not engaged, and its buttons are ignored.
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
        {Key::Space, "[ Space ]"},
        {Key::Return, "[ Return ]"},
        {1, "[ ??? ]"},
        {349, "[ ??? ]"},
        {350, "N/A"},
        {499, "N/A"},
        {0, "N/A"},
        {-1, "N/A"},
        {INT_MIN, "N/A"},
        {PadCode(0, 7), "Joy 1 Button 7"},
        {PadCode(0, 49), "Joy 1 Button 49"},
        {PadCode(0, kPadAxis), "Joy 1 Axis 0"},
        {PadCode(0, kPadAxis + 47), "Joy 1 Axis 47"},
        {PadCode(0, kPadEngaged), "N/A"},
        {PadCode(0, kPadPresent), "N/A"},
        {PadCode(1, 7), "N/A"},  // controller 1 absent
        {PadCode(2, 7), "N/A"},
        {PadCode(3, 0), "Joy 4 Button 0"},
        {PadCode(3, kPadAxis + 2), "Joy 4 Axis 2"},
        {PadCode(3, kPadPresent), "N/A"},
        {900, "N/A"},
        {1000, "N/A"},
        {INT_MAX, "N/A"},
    };
    for (const Case& c : cases) EXPECT_EQ(ASys.ButtonName(c.code), c.name) << c.code;
}

TEST_F(InputTest, KeyNameTable) {
    // Fills KeyName, which is then read directly by code.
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
    // Gaps inside and between the named ranges.
    for (int code : {0, 31, 33, 38, 40, 58, 60, 62, 64, 94, 95, 97, 122, 161, 162, 255, 270, 279, 285, 289, 315,
                     319, 337, 339, 349})
        EXPECT_EQ(KeyName[code], "???") << code;
    // Nothing is named beyond the listed keys.
    int namedCount = 0;
    for (const std::string& n : KeyName) namedCount += n != "???";
    // 12 punctuation keys (space included), 10 digits, 26 letters, 14 from Escape to End, 5 lock,
    // print and pause keys, 25 function keys, 17 keypad keys and 9 modifiers: 118 named codes.
    EXPECT_EQ(namedCount, 12 + 10 + 26 + 14 + 5 + 25 + 17 + 9);
}
