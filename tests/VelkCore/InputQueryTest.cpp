// The core's input queries: the poll's counters and hot keys, focus, screenshots, pointers and bindings.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <regex>
#include <string>

#include "InputFixture.h"
#include "VelkCore.h"

// The core's own counters and toggle flags, declared here so tests can set them between polls.
extern int UpdateCountLive;
extern int DebugToggle;
extern int ScreenshotToggle;

namespace {

// Shared by every test here; SetUp resets the fields the tests depend on.
VelkCore Core;  // a global: the core may grow large tables

class CoreInput : public InputTest {
protected:
    // Clearing every Touch slot means no pointer from an earlier test counts as present; home
    // "/tmp/q" is the folder screenshot names start with.
    void SetUp() override {
        InputTest::SetUp();
        Core.MixJoy = 1;
        Core.GameNum = 558;
        std::strcpy(Core.home, "/tmp/q");
        for (auto& t : ASys.Touch)
            for (float& v : t) v = 0;
    }

    // Places pointer i and sets its primary button; down defaults to 0, a pointer that is not
    // pressed.
    static void PointerAt(int i, float x, float y, float down = 0) {
        ASys.Touch[i][PointerSlot::X] = x;
        ASys.Touch[i][PointerSlot::Y] = y;
        ASys.Touch[i][PointerSlot::Primary] = down;
    }
};

}  // namespace

// Each poll adds 16 to FakeMills (two polls give 32) and one to UpdateCountLive; UpdateCount keeps
// its old value while UpdateSec is within the current second.
TEST_F(CoreInput, PollAdvancesTheRateCounters) {
    UpdateCountLive = 0;
    Core.UpdateSec = Core.Mills();
    Core.FakeMills = 0;
    Core.UpdateCount = 77;
    Core.PollInput(0);
    Core.PollInput(0);
    EXPECT_EQ(Core.FakeMills, 32);
    EXPECT_EQ(UpdateCountLive, 2);
    EXPECT_EQ(Core.UpdateCount, 77);  // within the running second

    // A second later the count is published and restarts; the same when
    // the clock went back by a second or more.
    for (int offset : {-5000, +5000}) {
        // Five seconds behind or ahead both count as a second passed: the poll counts itself (41
        // becomes 42), publishes that to UpdateCount, clears the live count and sets UpdateSec to
        // the current time.
        UpdateCountLive = 41;
        Core.UpdateSec = Core.Mills() + offset;
        Core.PollInput(0);
        EXPECT_EQ(Core.UpdateCount, 42) << offset;
        EXPECT_EQ(UpdateCountLive, 0) << offset;
        EXPECT_LE(std::abs(Core.UpdateSec - Core.Mills()), 100) << offset;
    }
}

// Even at INT_MIN or INT_MAX the poll treats the second as over and publishes 3 + 1 = 4.
TEST_F(CoreInput, RateCounterSurvivesExtremeSampleTimes) {
    for (int start : {INT_MIN, INT_MAX}) {
        UpdateCountLive = 3;
        Core.UpdateSec = start;
        Core.PollInput(0);
        EXPECT_EQ(Core.UpdateCount, 4) << start;
    }
}

// A mode flips only on the poll where its key goes from up to down; clearing the toggles first
// means no earlier press is remembered.
TEST_F(CoreInput, F1AndF2FlipTheirModesOncePerPress) {
    Core.DebugMode = 1;
    Core.ScreenshotMode = 0;
    DebugToggle = ScreenshotToggle = 0;
    struct Step {
        int f1, f2;
        int debug, shots;
    } steps[] = {
        {1, 0, 0, 0},  // F1 pressed: flips
        {1, 0, 0, 0},  // still held: no more
        {1, 1, 0, 1},  // F2 pressed
        {0, 1, 0, 1},
        {0, 0, 0, 1},
        {1, 0, 1, 1},  // F1 again: back on
        {0, 1, 1, 0},  // F2 pressed again: back off
    };
    int n = 0;
    // Hold({}) releases every key, so each step holds only the keys it names.
    for (const Step& s : steps) {
        Hold({});
        if (s.f1) Feed.key[Key::F1] = 1;
        if (s.f2) Feed.key[Key::F2] = 1;
        Core.PollInput(0);
        ++n;
        EXPECT_EQ(Core.DebugMode, s.debug) << "step " << n;
        EXPECT_EQ(Core.ScreenshotMode, s.shots) << "step " << n;
    }
}

// GameBreak is set to 1 by F4 or by a close request, never by a plain poll.
TEST_F(CoreInput, QuitFromF4OrTheCloseButton) {
    Core.GameBreak = 0;
    Core.PollInput(0);
    EXPECT_EQ(Core.GameBreak, 0);
    Hold({Key::F4});
    Core.PollInput(0);
    EXPECT_EQ(Core.GameBreak, 1);

    Core.GameBreak = 0;
    Hold({});
    Feed.closeRequested = 1;
    Core.PollInput(0);
    EXPECT_EQ(Core.GameBreak, 1);
}

// Active is -1 while the window is unfocused and 1 while focused.
TEST_F(CoreInput, ActiveFollowsTheFocus) {
    Feed.focused = 0;
    Core.PollInput(0);
    EXPECT_EQ(Core.Active, -1);
    Feed.focused = 1;
    Core.PollInput(0);
    EXPECT_EQ(Core.Active, 1);
}

// The name is home, "/Screenshot_", GameNum, a date-and-time stamp and ".png".
TEST_F(CoreInput, ScreenshotNameCarriesTheStamp) {
    Core.PollInput(0);
    EXPECT_TRUE(std::regex_match(std::string(ASys.ScreenshotName),
                                 std::regex(R"(/tmp/q/Screenshot_558_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.png)")))
        << ASys.ScreenshotName;
}

TEST_F(CoreInput, ScreenshotNameFromTheLongestHomeIsWholeNeverCut) {
    // The name buffer is sized so that the longest home still gives the
    // whole name: a cut name would save the picture somewhere else.
    std::string longHome(sizeof Core.home - 2, 'd');
    std::strcpy(Core.home, ("/" + longHome).c_str());
    Core.PollInput(0);
    std::string name = ASys.ScreenshotName;
    ASSERT_EQ(name.rfind("/" + longHome + "/Screenshot_558_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
}

// Edges are inclusive on every side; a pointer exactly at (0, 0), or with both coordinates
// negative, is treated as absent, while a negative x with a positive y still counts.
TEST_F(CoreInput, MouseInEdgesAndAbsentPointers) {
    struct Case {
        const char* what;
        float px, py;
        float x, y, w, h;
        int hit;
    } cases[] = {
        {"inside", 150, 150, 100, 100, 100, 100, 1},
        {"on the left and top edges", 100, 100, 100, 100, 100, 100, 1},
        {"on the right and bottom edges", 200, 200, 100, 100, 100, 100, 1},
        {"zero-sized rectangle on the point", 100, 100, 100, 100, 0, 0, 1},
        {"just past the right edge", 200.01f, 150, 100, 100, 100, 100, 0},
        {"just above", 150, 99.99f, 100, 100, 100, 100, 0},
        {"(0, 0) never counts", 0, 0, -10, -10, 20, 20, 0},
        {"(0, 5) is present", 0, 5, -10, -10, 20, 20, 1},
        {"negative both: absent", -5, -5, -10, -10, 20, 20, 0},
        {"negative x, positive y: present", -5, 5, -10, -10, 20, 20, 1},
    };
    for (const Case& c : cases) {
        PointerAt(0, c.px, c.py);
        EXPECT_EQ(Core.MouseIn(c.x, c.y, c.w, c.h), c.hit) << c.what;
    }
}

// Hit tests return the index plus one of the first pointer inside, in index order, or 0: pointer 3
// gives 4 and pointer 7 gives 8. MouseIn_Centered takes the centre, so (60, 60, 2, 2) spans 59 to
// 61 and holds only pointer 7; MouseIn_Radius includes points at exactly the radius.
TEST_F(CoreInput, HitTestsReportTheFirstPointerInside) {
    PointerAt(3, 50, 50);
    PointerAt(7, 60, 60);
    EXPECT_EQ(Core.MouseIn(40, 40, 30, 30), 4);
    EXPECT_EQ(Core.MouseIn(55, 55, 30, 30), 8);
    EXPECT_EQ(Core.MouseIn_Centered(60, 60, 2, 2), 8);
    EXPECT_EQ(Core.MouseIn_Centered(50, 50, 0, 0), 4);
    EXPECT_EQ(Core.MouseIn_Radius(50, 53, 3), 4);       // on the circle
    EXPECT_EQ(Core.MouseIn_Radius(50, 53.1f, 3), 0);    // just outside
    EXPECT_EQ(Core.MouseIn_Radius(60, 60, 1), 8);
    EXPECT_EQ(Core.MouseIn_Radius(0, 0, 5), 0);         // nobody at the origin counts
    PointerAt(0, 0, 0);
    // Pointer 0 at the origin counts as absent, so the first match is still pointer 3, reported as
    // 4.
    EXPECT_EQ(Core.MouseIn_Radius(0, 0, 1000), 4);      // pointer 0 at (0, 0) is skipped
}

// The queries take a pointer index that defaults to 0; the Alt forms read the secondary button.
// Indexes outside 0 to 9, such as -1, 10 and INT_MAX, give 0.
TEST_F(CoreInput, PointerQueries) {
    ASys.Touch[0][PointerSlot::X] = 12.5f;
    ASys.Touch[0][PointerSlot::Y] = 30;
    ASys.Touch[0][PointerSlot::Primary] = 1;
    ASys.Touch[0][PointerSlot::Secondary] = 1;
    ASys.Touch[0][PointerSlot::Held] = 4;
    ASys.Touch[2][PointerSlot::X] = 7;
    ASys.Touch[2][PointerSlot::Held] = 9;
    EXPECT_FLOAT_EQ(Core.MouseX(), 12.5f);
    EXPECT_FLOAT_EQ(Core.TouchY(), 30);
    EXPECT_FLOAT_EQ(Core.TouchX(2), 7);
    EXPECT_EQ(Core.MouseDown(), 1);
    EXPECT_EQ(Core.TouchDown_Alt(), 1);
    EXPECT_EQ(Core.MouseDown(2), 0);
    EXPECT_EQ(Core.MouseHeld(), 4);
    EXPECT_EQ(Core.TouchHeld(2), 9);
    for (int bad : {-1, 10, INT_MAX}) {
        EXPECT_EQ(Core.MouseX(bad), 0) << bad;
        EXPECT_EQ(Core.MouseDown(bad), 0) << bad;
        EXPECT_EQ(Core.MouseHeld(bad), 0) << bad;
    }
}

// mdall reports whether any pointer, up to the last one at index 9, has its primary button down.
TEST_F(CoreInput, AnyPointerDown) {
    EXPECT_EQ(Core.mdall(), 0);
    ASys.Touch[9][PointerSlot::Primary] = 1;
    EXPECT_EQ(Core.mdall(), 1);
}

// With ViewScale 0.0025, SizeX 400 gives draw size 1, so the 64-pixel frame is centred on (200,
// 200) and spans 168 to 232: (232, 168) is on its edge and 240 is outside. A hit needs a press,
// but a valid image is drawn pressed or not; images 100 and -1 are refused without drawing.
TEST_F(CoreInput, ButtonDrawsAndHitTestsTheFrame) {
    ViewScale = 0.0025f;
    ASys.DrawSet[DrawState::SizeX] = 1.0f / ViewScale;  // size 1
    ASys.iFramesSquare[3] = 64;           // a sheet of 64-pixel frames
    ASys.iFrames[3] = 4;                  // loaded, so it is drawn
    struct Case {
        const char* what;
        int image;
        float px, py, down;
        int hit, drawn;
    } cases[] = {
        {"image 100 is refused", 100, 200, 200, 1, 0, 0},
        {"negative image is refused", -1, 200, 200, 1, 0, 0},
        {"pressed on it", 3, 200, 200, 1, 1, 1},
        {"pressed on its edge", 3, 232, 168, 1, 1, 1},
        {"over it, not pressed", 3, 200, 200, 0, 0, 1},
        {"pressed beside the frame", 3, 240, 200, 1, 0, 1},
    };
    for (const Case& c : cases) {
        PointerAt(0, c.px, c.py, c.down);
        int before = ASys.DrawTo;
        EXPECT_EQ(Core.Button(c.image, 200, 200, 0), c.hit) << c.what;
        EXPECT_EQ(ASys.DrawTo - before, c.drawn) << c.what;
    }
    // Size 2 makes the square 128 pixels, 136 to 264, so 260 now hits.
    ASys.DrawSet[DrawState::SizeX] = 2.0f / ViewScale;  // size 2 doubles the square
    PointerAt(0, 260, 200, 1);
    EXPECT_EQ(Core.Button(3, 200, 200, 0), 1);
    // Marks slot 3 unloaded again so later tests do not see the frames set here.
    ASys.iFrames[3] = -1;
}

// Controllers 0 and 2 are engaged; controller 1 was found with its stick pushed, so it is present
// but unusable. StickX adds the usable controllers' axis 0 (0.4 + 0.5 = 0.9) and StickY their axis
// 1 (-0.3 + 0); controller indexes outside 0 to 3 give 0.
TEST_F(CoreInput, ControllerQueries) {
    PlugEngaged(0);
    PlugEngaged(2);
    Plug(1, {0.9f}, {5});  // found pushed: present, not usable
    Feed.pad[0].buttons[5] = 1;
    Feed.pad[0].axes[0] = 0.4f;
    Feed.pad[0].axes[1] = -0.3f;
    Feed.pad[2].buttons[2] = 1;
    Feed.pad[2].axes[0] = 0.5f;
    Feed.pad[2].axes[3] = 0.75f;
    Poll();
    EXPECT_EQ(Core.JoyDown(5), 1);
    EXPECT_EQ(Core.JoyDown(4), 0);
    EXPECT_EQ(Core.JoyDown(2, 2), 1);
    EXPECT_EQ(Core.JoyDown(5, 1), 0);
    EXPECT_FLOAT_EQ(Core.JoyAxis(0), 0.4f);
    EXPECT_FLOAT_EQ(Core.JoyAxis(3, 2), 0.75f);
    EXPECT_FLOAT_EQ(Core.JoyAxis(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(Core.StickX(), 0.9f);  // controllers 0 and 2, not 1
    EXPECT_FLOAT_EQ(Core.StickY(), -0.3f);
    for (int bad : {-1, 4, 100}) {
        EXPECT_EQ(Core.JoyDown(0, bad), 0) << bad;
        EXPECT_EQ(Core.JoyAxis(0, bad), 0.0f) << bad;
    }
    // The flags are not buttons or axes.
    EXPECT_EQ(Core.JoyDown(kPadEngaged), 0);
    EXPECT_EQ(Core.JoyDown(kPadPresent), 0);
    EXPECT_EQ(Core.JoyAxis(kPadEngaged - kPadAxis), 0.0f);
    EXPECT_EQ(Core.JoyAxis(-kPadAxis), 0.0f);  // not button 0 either
}

// With MixJoy on, controller 1 feeds the slots: button 7 confirms, 6 cancels, 10 to 13 are up,
// right, down and left, button n is Button n+1, and the stick counts only beyond 0.5, not at it.
// Quit stays keyboard-only, and with MixJoy off only keys count. PlayKey and PlayKeyAll must agree
// in every case.
TEST_F(CoreInput, PlayKeyMixesInTheStandardControllerLayout) {
    PlugEngaged(1);
    struct Case {
        const char* what;
        int key;       // held key, 0 for none
        int button;    // held button of controller 1, -1 for none
        float ax0, ax1;
        int slot;
        int mix;
        int expect;
    } cases[] = {
        {"Return confirms", Key::Return, -1, 0, 0, InputSlot::Confirm, 1, 1},
        {"button 7 confirms", 0, 7, 0, 0, InputSlot::Confirm, 1, 1},
        {"Escape cancels", Key::Escape, -1, 0, 0, InputSlot::Cancel, 1, 1},
        {"button 6 cancels", 0, 6, 0, 0, InputSlot::Cancel, 1, 1},
        {"button 6 does not confirm", 0, 6, 0, 0, InputSlot::Confirm, 1, 0},
        {"d-pad up", 0, 10, 0, 0, InputSlot::Up, 1, 1},
        {"stick up", 0, -1, 0, -0.6f, InputSlot::Up, 1, 1},
        {"stick up exactly half", 0, -1, 0, -0.5f, InputSlot::Up, 1, 0},
        {"d-pad left", 0, 13, 0, 0, InputSlot::Left, 1, 1},
        {"stick left", 0, -1, -0.8f, 0, InputSlot::Left, 1, 1},
        {"d-pad right", 0, 11, 0, 0, InputSlot::Right, 1, 1},
        {"stick right", 0, -1, 0.8f, 0, InputSlot::Right, 1, 1},
        {"d-pad down", 0, 12, 0, 0, InputSlot::Down, 1, 1},
        {"stick down", 0, -1, 0, 0.8f, InputSlot::Down, 1, 1},
        {"button 0 is button 1", 0, 0, 0, 0, InputSlot::Button1, 1, 1},
        {"button 5 is button 6", 0, 5, 0, 0, InputSlot::Button6, 1, 1},
        {"button 5 is not button 5", 0, 5, 0, 0, InputSlot::Button5, 1, 0},
        {"controller cannot quit", 0, 6, 0, 0, InputSlot::Quit, 1, 0},
        {"mixing off", 0, 7, 0, 0, InputSlot::Confirm, 0, 0},
        {"mixing off, key still counts", Key::Return, -1, 0, 0, InputSlot::Confirm, 0, 1},
        {"nothing held", 0, -1, 0, 0, InputSlot::Button1, 1, 0},
    };
    for (const Case& c : cases) {
        Hold({});
        if (c.key) Feed.key[c.key] = 1;
        // Releases every button of controller 1 so none carries over from the previous case.
        for (auto& b : Feed.pad[1].buttons) b = 0;
        if (c.button >= 0) Feed.pad[1].buttons[c.button] = 1;
        Feed.pad[1].axes[0] = c.ax0;
        Feed.pad[1].axes[1] = c.ax1;
        Core.MixJoy = c.mix;
        Poll();
        EXPECT_EQ(Core.PlayKey(c.slot), c.expect) << c.what;
        EXPECT_EQ(Core.PlayKeyAll(c.slot), c.expect) << c.what;
    }
}

// A controller found holding start is not engaged, so its button 7 does not confirm; slots outside
// 0 to Count-1 give 0.
TEST_F(CoreInput, PlayKeyIgnoresUnusableControllersAndBadSlots) {
    Plug(0, {}, {7});  // found holding start: not engaged
    Poll();
    EXPECT_EQ(Core.PlayKey(InputSlot::Confirm), 0);
    Feed.focused = 0;
    Poll();
    EXPECT_EQ(Core.PlayKey(InputSlot::Focus), 0);  // -1 is not held
    for (int bad : {-1, int(InputSlot::Count), INT_MAX}) EXPECT_EQ(Core.PlayKey(bad), 0) << bad;
}

// SetKey writes into the newest binding slot; vKey's second argument picks the binding set.
// Out-of-range actions are ignored by Joy, SetKey and KeyValue.
TEST_F(CoreInput, ActionsThroughTheCore) {
    const int newest = VelkSys::kNewestBinding;
    Core.SetKey(Action::Button1, Key::Z);
    EXPECT_EQ(Core.KeyValue(Action::Button1, newest), Key::Z);
    Hold({Key::Z});
    Poll();
    EXPECT_FLOAT_EQ(Core.Joy(Action::Button1), 1.0f);
    EXPECT_FLOAT_EQ(ASys.vKey(Action::Button1, 0), 1.0f);
    EXPECT_FLOAT_EQ(ASys.vKey(Action::Button1, 1), 0.0f);  // only set 0 exists
    for (int bad : {-1, int(Action::Count), INT_MIN}) {
        EXPECT_EQ(Core.Joy(bad), 0.0f) << bad;
        Core.SetKey(bad, Key::X);
        EXPECT_EQ(Core.KeyValue(bad, newest), 0) << bad;
    }
    // Every other binding entry must still be 0, so the bad SetKey calls wrote nothing.
    for (int s = 0; s < kBindingSlots; s++)
        for (int a = 0; a < Action::Count; a++)
            if (!(s == newest && a == Action::Button1)) {
                EXPECT_EQ(ASys.redef[s][a], 0);
            }
    for (int badSlot : {-1, int(kBindingSlots), INT_MAX})
        EXPECT_EQ(Core.KeyValue(Action::Button1, badSlot), 0);
    // FlushKeys clears the binding set by SetKey.
    Core.FlushKeys();
    EXPECT_EQ(Core.KeyValue(Action::Button1, newest), 0);
}

// A key already held when LockForGet starts the capture is ignored: GetKey gives -1 until it is
// released and pressed again.
TEST_F(CoreInput, CaptureAndNamesThroughTheCore) {
    Hold({Key::Return});
    Poll();
    Core.LockForGet();
    EXPECT_EQ(Core.GetKey(), -1);
    Hold({});
    Poll();
    EXPECT_EQ(Core.GetKey(), -1);
    Hold({Key::Return});
    Poll();
    EXPECT_EQ(Core.GetKey(), Key::Return);

    // Keyboard names come in brackets; a controller code is named "Joy <controller + 1> Button
    // <n>" only while that controller is present, and codes 0 and -1 give "N/A".
    EXPECT_EQ(Core.KeyName(Key::Space), "[ Space ]");
    EXPECT_EQ(Core.KeyName(PadCode(0, 7)), "N/A");  // no controller 0
    EXPECT_EQ(Core.KeyName(0), "N/A");
    EXPECT_EQ(Core.KeyName(-1), "N/A");
    PlugEngaged(0);
    EXPECT_EQ(Core.KeyName(PadCode(0, 7)), "Joy 1 Button 7");
    Feed.pad[0].present = 0;
    Poll();
    EXPECT_EQ(Core.KeyName(PadCode(0, 7)), "N/A");  // unplugged
}
