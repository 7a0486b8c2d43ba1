// The key redefinition screen: a drawn game controller whose parts stand for
// the redefinable actions. The player moves a selection over it, picks an
// action and presses the key or controller button to bind to it; the
// action's current bindings are listed at the left. "Test" gives six seconds
// in which every press shows on the picture, "Save" stores the settings and
// goes back to the options.
//
// The screen steers itself with the fixed input slots only, never with the
// actions, so it keeps working however badly the actions have been bound.
#include <cstdio>

#include "MyGame.h"

namespace {

// The two entries above the controller, selected like its parts.
constexpr int kSave = -2, kTest = -1;
constexpr int kNone = -3;  // a cell past its row's end

// The selection grid, rows kFirstRow..kLastRow (stored from index 0), up to
// four columns.
constexpr int kFirstRow = -2, kLastRow = 4;
constexpr int kGrid[kLastRow - kFirstRow + 1][4] = {
    {kSave, kNone, kNone, kNone},
    {kTest, kNone, kNone, kNone},
    {Action::LeftShoulder, Action::RightShoulder, kNone, kNone},
    {Action::Up, Action::Button4, kNone, kNone},
    {Action::Left, Action::Right, Action::Button3, Action::Button2},
    {Action::Down, Action::Button1, kNone, kNone},
    {Action::BackSelect, Action::Start, kNone, kNone},
};
constexpr int kWideRow = 2;  // the one row with four columns

const char* ActionLabel(int action) {
    static const char* const labels[Action::Count] = {
        "Up", "Right", "Down", "Left", "", "", "", "", "Start", "Back/Select",
        "Button 1", "Button 2", "Button 3", "Button 4", "Left Shoulder", "Right Shoulder",
    };
    return action >= 0 && action < Action::Count ? labels[action] : "";
}

int LastColumn(int row) {
    if (row <= -1) return 0;
    return row == kWideRow ? 3 : 1;
}

// What the screen is doing (RedefState).
constexpr int kBrowsing = 0, kCapturing = 2;
// Updates a capture waits for an input, and the test period: six seconds.
constexpr int kWaitUpdates = 359;
// Updates after a capture starts in which whatever is held stays locked.
constexpr int kCaptureLockUpdates = 2;
constexpr int kUpdatesPerSecond = 60;

// The controller picture: two round grips kGripX either side of the centre,
// the d-pad round the left one and the face buttons round the right one,
// kPartStep from their centres.
constexpr float kGripX = 150, kGripR = 100, kPartStep = 40;

}  // namespace

void MyGame::RedefClampSelection() {
    if (RedefRow < kFirstRow) RedefRow = kLastRow;
    if (RedefRow > kLastRow) RedefRow = kFirstRow;
    const int last = LastColumn(RedefRow);
    if (RedefCol < 0) RedefCol = 0;
    if (RedefCol > last) RedefCol = last;
}

int MyGame::RedefSelected() {
    RedefClampSelection();
    return kGrid[RedefRow - kFirstRow][RedefCol];
}

void MyGame::DrawController(float cx, float cy, int selected) {
    auto held = [this](int action) { return Joy(action) > kPressed; };
    ResetDraw();

    // Shoulders, behind the body.
    const float shoulderX[2] = {cx - 153, cx + 153};
    for (int s = 0; s < 2; ++s) {
        const int action = Action::LeftShoulder + s;
        float r = held(action) ? 100.0f : 96.0f;
        if (selected == action) {
            r = 102;
            SetCol(40, 120, 200, 1);
        } else {
            SetCol(140, 140, 140, 1);
        }
        Circle(shoulderX[s], cy - 16, r);
    }

    // Body: a bar between two round grips.
    SetCol(170, 170, 170, 1);
    Rect(cx, cy - 5, 290, 190);
    Circle(cx - kGripX, cy, kGripR);
    Circle(cx + kGripX, cy, kGripR);

    // Direction pad around the left grip.
    const float px = cx - kGripX, py = cy;
    SetCol(40, 40, 40, 1);
    Rect(px, py, kPartStep, kPartStep);
    struct Part {
        int action;
        float dx, dy;
    };
    const Part pad[4] = {{Action::Up, 0, -kPartStep},
                         {Action::Right, kPartStep, 0},
                         {Action::Down, 0, kPartStep},
                         {Action::Left, -kPartStep, 0}};
    for (const Part& p : pad) {
        const float side = held(p.action) ? 50.0f : kPartStep;
        if (selected == p.action) SetCol(40, 140, 200, 1);
        else SetCol(40, 40, 40, 1);
        Rect(px + p.dx, py + p.dy, side, side);
    }

    // Face buttons around the right grip, each in its own colour.
    const float fx = cx + kGripX, fy = cy;
    struct Face {
        int action;
        float dx, dy;
        float dark[3], lit[3], label[3];
        const char* text;
    };
    const Face faces[4] = {
        {Action::Button1, 0, kPartStep, {0, 40, 0}, {0, 140, 0}, {0, 60, 0}, "1"},
        {Action::Button2, kPartStep, 0, {40, 0, 0}, {140, 0, 0}, {60, 0, 0}, "2"},
        {Action::Button3, -kPartStep, 0, {40, 40, 0}, {140, 140, 0}, {60, 60, 0}, "3"},
        {Action::Button4, 0, -kPartStep, {0, 40, 40}, {0, 140, 140}, {0, 60, 60}, "4"},
    };
    for (const Face& f : faces) {
        const bool sel = selected == f.action;
        const float* c = sel ? f.lit : f.dark;
        const float x = fx + f.dx, y = fy + f.dy;
        ResetDraw();
        SetCol(c[0], c[1], c[2], 1);
        Circle(x, y, held(f.action) ? 32.0f : 24.0f);
        if (sel) SetCol(40, 140, 200, 1);
        else SetCol(f.label[0], f.label[1], f.label[2], 1);
        Text(x - 2, y + 2, f.text, 1);
    }

    // Start and Back/Select: small triangles pointing away from each other.
    ResetDraw();
    const struct {
        int action;
        float x, rot;
    } small[2] = {{Action::Start, cx + 26, 90}, {Action::BackSelect, cx - 26, -90}};
    for (const auto& s : small) {
        const float size = held(s.action) ? 32.0f : 24.0f;
        if (selected == s.action) SetCol(40, 140, 200, 1);
        else SetCol(40, 40, 40, 1);
        SetRot(s.rot);
        Tri(s.x, cy + 52, size, 0.667f * size);
    }
    SetRot(0);
}

void MyGame::DrawRedefCountdown(int counter) {
    const float mx = vscrWide / 2, my = vscrHigh / 2;
    ResetDraw();
    SetSize(2);
    SetCol(255, 100, 100, 1);
    Text(mx, my, fstr("%i", counter / kUpdatesPerSecond), 1);
    // A dot that goes once round per second.
    const float a = (counter % kUpdatesPerSecond) * (360.0f / kUpdatesPerSecond);
    ResetDraw();
    SetCol(100, 255, 100, 1);
    Circle(mx + 48 * Sin(a), my - 48 * Cos(a), 6);
}

void MyGame::RedefineKeys() {
    const float cx = vscrWide / 2, cy = vscrHigh - 112;
    AddPlatBG();

    const int selected = RedefSelected();
    DrawController(cx, cy, selected);

    if (RedefState == kCapturing) {
        const int k = GetKey();
        // The input that opened the capture, and anything else held then,
        // must be let go before it can be taken.
        RedefLock -= 1;
        if (RedefLock >= 0) LockForGet();
        if (k > 0 && RedefLock < 0) {
            RedefState = kBrowsing;
            LogText(fstr("Button Caught %i\n", k));
            if (selected >= 0) SetKey(selected, k);
        }
        RedefTimeout -= 1;
        if (RedefTimeout < 0) RedefState = kBrowsing;  // nothing came: nothing changes
        ResetDraw();
        SetSize(2);
        Text(vscrWide / 2, vscrHigh / 2 - 48, "Hit button for", 1);
        Text(vscrWide / 2, vscrHigh / 2 + 48, ActionLabel(selected), 1);
    }
    if (RedefState == kBrowsing) RedefTimeout = 0;

    if (RedefState != kCapturing && RedefTest == 0 && RedefTimeout == 0) {
        const int slots[5] = {InputSlot::Up, InputSlot::Left, InputSlot::Right, InputSlot::Down, InputSlot::Button1};
        bool anyHeld = false;
        for (int s : slots) anyHeld = anyHeld || PlayKeyAll(s);
        if (!anyHeld) RedefLatch = 0;

        if (RedefLatch == 0) {
            if (PlayKeyAll(InputSlot::Up)) {
                RedefRow -= 1;
                RedefLatch = 1;
            }
            if (PlayKeyAll(InputSlot::Down)) {
                RedefRow += 1;
                RedefLatch = 1;
            }
            if (PlayKeyAll(InputSlot::Left)) {
                RedefCol -= 1;
                RedefLatch = 1;
            }
            if (PlayKeyAll(InputSlot::Right)) {
                RedefCol += 1;
                RedefLatch = 1;
            }
        }
        if (PlayKeyAll(InputSlot::Button1) && RedefLatch == 0) {
            RedefLatch = 1;
            if (selected >= 0) {
                RedefLock = kCaptureLockUpdates;
                RedefState = kCapturing;
                RedefTimeout = kWaitUpdates;
            } else if (selected == kTest) {
                RedefTest = kWaitUpdates;
            } else if (selected == kSave) {
                Overlay = Screen::Options;
                Save();
                LockKeys();
            }
        }
        RedefClampSelection();

        // The two menu entries above the controller.
        const struct {
            int entry;
            float y;
            const char* label;
            float g2;
        } entries[2] = {{kTest, cy - 160, "Test", 0}, {kSave, cy - 200, "Save", 128}};
        for (const auto& e : entries) {
            ResetDraw();
            if (RedefSelected() == e.entry) SetCol(0, 100, 200, 1);
            else SetGradient(0, 120, 120, 1, 0, 60, 120, 1);
            Rect(cx, e.y, 200, 32);
            SetGradient(255, 255, 0, 1, 255, e.g2, 0, 1);
            Text(cx, e.y, e.label, 1);
        }
    }

    // The selected action's bindings, newest lowest.
    const int shown = RedefSelected();
    if (shown >= 0) {
        ResetDraw();
        SetSize(0.8f);
        float y = cy - 128;
        for (int slot = kBindingSlots - 1; slot >= 0; --slot) {
            const int code = KeyValue(shown, slot);
            if (code <= 0) continue;
            const string name = KeyName(code);
            if (name == "N/A") continue;
            Text(8, y, name, 0);
            y -= 24;
        }
    }

    if (RedefTest > 0) RedefTest -= 1;
    if (RedefTest < 0) RedefTest = 0;
    if (RedefTest > 0) DrawRedefCountdown(RedefTest);
    if (RedefTimeout > 0) DrawRedefCountdown(RedefTimeout);

    // Both sticks as the actions see them.
    const int sticks[2][4] = {{Action::Right, Action::Left, Action::Down, Action::Up},
                              {Action::Stick2Right, Action::Stick2Left, Action::Stick2Down, Action::Stick2Up}};
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? cx - 160 : cx + 160, sy = cy - 160;
        ResetDraw();
        SetCol(255, 255, 255, 0.15f);
        Rect(sx, sy, 64, 64);
        Circle(sx, sy, 32);
        const float dx = Joy(sticks[s][0]) - Joy(sticks[s][1]);
        const float dy = Joy(sticks[s][2]) - Joy(sticks[s][3]);
        SetCol(255, 100, 100, 1);
        Rect(sx + 32 * dx, sy + 32 * dy, 6, 6);
    }
    SetRot(0);
}
