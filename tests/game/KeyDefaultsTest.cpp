// The default key and controller bindings of every action.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "InputFixture.h"
#include "MyGame.h"

namespace {

// The default bindings per action, oldest first: the keyboard keys, then
// the pad button on controllers 0, 1, 2 and 3.
struct Expected {
    int action;
    // Empty for the four second-stick actions, so every one of their slots must read 0.
    std::vector<int> codes;
};

// The keys, then pad button `button` on controllers 0, 1, 2 and 3.
std::vector<int> Codes(std::initializer_list<int> keys, int button) {
    // Keys are kept in the order given, and then one code is added for each of pads 0 to 3. For
    // example, Codes({Key::Escape}, 7) gives five codes: Escape, then button 7 on pads 0, 1, 2 and
    // 3.
    std::vector<int> codes(keys);
    for (int pad = 0; pad < 4; pad++) codes.push_back(PadCode(pad, button));
    return codes;
}

const Expected Defaults[] = {
    {Action::Up, Codes({Key::Up, Key::Num8, Key::W}, 10)},
    {Action::Right, Codes({Key::Right, Key::Num6, Key::D}, 11)},
    {Action::Down, Codes({Key::Down, Key::Num5, Key::S}, 12)},
    {Action::Left, Codes({Key::Left, Key::Num4, Key::A}, 13)},
    {Action::Stick2Up, {}},
    {Action::Stick2Right, {}},
    {Action::Stick2Down, {}},
    {Action::Stick2Left, {}},
    {Action::Start, Codes({Key::Escape}, 7)},
    {Action::BackSelect, Codes({Key::Backspace}, 6)},
    {Action::Button1, Codes({Key::Z, Key::K, Key::Space, Key::Return, Key::NumEnter}, 0)},
    {Action::Button2, Codes({Key::X, Key::L, Key::LeftControl, Key::RightControl}, 1)},
    {Action::Button3, Codes({Key::C, Key::J, Key::LeftAlt, Key::RightAlt}, 2)},
    {Action::Button4, Codes({Key::V, Key::I, Key::LeftShift, Key::RightShift}, 3)},
    {Action::LeftShoulder, Codes({Key::B, Key::U}, 4)},
    {Action::RightShoulder, Codes({Key::N, Key::O}, 5)},
};

void ExpectDefaultTable() {
    for (const Expected& e : Defaults) {
        int n = (int)e.codes.size();
        // Newest in slot 63, so the oldest sits n - 1 slots above it.
        for (int s = 0; s < kBindingSlots; s++) {
            // Right-aligns the expected list against the slots. With n = 5 (Start), every slot
            // before the last five gets a negative i and must read 0. The last five slots hold
            // Escape, then button 7 of pads 0 to 3, in that order.
            int i = s - (kBindingSlots - n);
            int want = i >= 0 ? e.codes[i] : 0;
            EXPECT_EQ(ThisGame.KeyValue(e.action, s), want) << "action " << e.action << " slot " << s;
        }
    }
}

}  // namespace

class KeyDefaults : public InputTest {};

TEST_F(KeyDefaults, ProduceTheDefaultTableExactly) {
    ThisGame.KeyDefaults();
    ExpectDefaultTable();
}

// Binding Stick2Up and an extra X on Button1 beforehand shows that the defaults clear earlier
// bindings rather than add to them. Calling KeyDefaults twice shows that a repeat call leaves no
// duplicate copies.
TEST_F(KeyDefaults, ReplaceWhateverWasBoundBefore) {
    ThisGame.SetKey(Action::Stick2Up, 70);
    ThisGame.SetKey(Action::Button1, Key::X);
    ThisGame.KeyDefaults();
    ThisGame.KeyDefaults();
    ExpectDefaultTable();
}

TEST_F(KeyDefaults, HalfDeflectedStickGivesHalfRight) {
    ThisGame.KeyDefaults();
    ThisGame.MixJoy = 1;
    PlugEngaged(0);
    // Axis 0 at +0.5 is a half deflection to the right. It must come out proportional as 0.5 on
    // Right, not as a full press, with the other three directions staying at 0.
    Feed.pad[0].axes[0] = 0.5f;
    ThisGame.PollInput(0);
    EXPECT_NEAR(ThisGame.Joy(Action::Right), 0.5f, 1e-6);
    EXPECT_EQ(ThisGame.Joy(Action::Left), 0.0f);
    EXPECT_EQ(ThisGame.Joy(Action::Up), 0.0f);
    EXPECT_EQ(ThisGame.Joy(Action::Down), 0.0f);
}

TEST_F(KeyDefaults, DefaultKeysAndButtonsDriveTheirActions) {
    ThisGame.KeyDefaults();
    // Only controller 2 is engaged, so the button cases exercise the PadCode(2, button) entry of
    // each default row.
    PlugEngaged(2);
    struct Case {
        int key;     // 0 for none
        int button;  // button of controller 2, -1 for none
        int action;
    } cases[] = {
        {Key::Up, -1, Action::Up},
        {Key::W, -1, Action::Up},
        {0, 10, Action::Up},
        {Key::D, -1, Action::Right},
        {Key::Escape, -1, Action::Start},
        {0, 7, Action::Start},
        {Key::Backspace, -1, Action::BackSelect},
        {Key::Return, -1, Action::Button1},
        {Key::NumEnter, -1, Action::Button1},
        {0, 0, Action::Button1},
        {Key::RightControl, -1, Action::Button2},
        {Key::J, -1, Action::Button3},
        {Key::LeftShift, -1, Action::Button4},
        {Key::U, -1, Action::LeftShoulder},
        {0, 5, Action::RightShoulder},
    };
    for (const Case& c : cases) {
        // Each case starts with nothing held and controller 2's buttons all cleared, so only the
        // input under test is down.
        Hold({});
        if (c.key) Feed.key[c.key] = 1;
        for (auto& b : Feed.pad[2].buttons) b = 0;
        if (c.button >= 0) Feed.pad[2].buttons[c.button] = 1;
        ThisGame.PollInput(0);
        // Checking every action, not just the expected one, catches an input bound to two actions
        // or one left over from the previous case.
        for (int a = 0; a < Action::Count; a++)
            EXPECT_EQ(ThisGame.Joy(a), a == c.action ? 1.0f : 0.0f)
                << "key " << c.key << " button " << c.button << " action " << a;
    }
}
