// Input polling: once per update tick the keyboard, the mouse and up to four
// controllers are sampled into the fixed tables of ASys. Every query of the
// tick is answered from those tables, so the game sees one consistent state
// per update.
#include "Input.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>

#include "VelkCodes.h"
#include "VelkSys.h"

InputFeed Feed;
int FeedFromGLFW = 1;

namespace {

// The fixed slots and the keys that hold them (GLFW codes, 0 ends a list).
struct SlotKeys {
    int slot;
    int keys[5];
};

const SlotKeys SlotTable[] = {
    {InputSlot::Up, {GLFW_KEY_UP, GLFW_KEY_W, GLFW_KEY_KP_8}},
    {InputSlot::Left, {GLFW_KEY_LEFT, GLFW_KEY_A, GLFW_KEY_KP_4}},
    {InputSlot::Right, {GLFW_KEY_RIGHT, GLFW_KEY_D, GLFW_KEY_KP_6}},
    {InputSlot::Down, {GLFW_KEY_DOWN, GLFW_KEY_S, GLFW_KEY_KP_5, GLFW_KEY_KP_2}},
    {InputSlot::Button1, {GLFW_KEY_Z, GLFW_KEY_J, GLFW_KEY_SPACE, GLFW_KEY_ENTER, GLFW_KEY_KP_7}},
    {InputSlot::Button2, {GLFW_KEY_X, GLFW_KEY_K, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_KP_9}},
    {InputSlot::Button3, {GLFW_KEY_C, GLFW_KEY_L, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT}},
    {InputSlot::Button4, {GLFW_KEY_V, GLFW_KEY_I, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT}},
    {InputSlot::Button5, {GLFW_KEY_B, GLFW_KEY_U}},
    {InputSlot::Button6, {GLFW_KEY_N, GLFW_KEY_O}},
    {InputSlot::ScreenshotModeKey, {GLFW_KEY_F2}},
    {InputSlot::FullScreenKey, {GLFW_KEY_F11}},
    {InputSlot::ScreenshotKey, {GLFW_KEY_F10}},
    {InputSlot::WireframeKey, {GLFW_KEY_F9}},
    {InputSlot::DebugKey, {GLFW_KEY_F1}},
    {InputSlot::Confirm, {GLFW_KEY_ENTER}},
    {InputSlot::Cancel, {GLFW_KEY_ESCAPE}},
    {InputSlot::Quit, {GLFW_KEY_F4}},
};

// Width over height of the window shapes chosen with Q and the digits 1..7.
const double PresetRatio[8] = {0, 1.3333, 1.77777, 0.75, 1.775, 0.5633, 2.16, 0.4618};

// The window a poll reads: every window the game opens is made current at
// once, and there is only ever one.
GLFWwindow* GameWindow() { return glfwGetCurrentContext(); }

}  // namespace

void ReadFeedGLFW(InputFeed& f) {
    std::memset(f.key, 0, sizeof f.key);
    f.mouse[0] = f.mouse[1] = 0;
    f.focused = 0;
    f.closeRequested = 0;
    GLFWwindow* w = GameWindow();
    if (w) {
        for (int k = GLFW_KEY_SPACE; k <= GLFW_KEY_LAST; k++) f.key[k] = glfwGetKey(w, k) != GLFW_RELEASE;
        f.mouse[0] = glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) != GLFW_RELEASE;
        f.mouse[1] = glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_RELEASE;
        glfwGetCursorPos(w, &f.cursorX, &f.cursorY);
        f.focused = glfwGetWindowAttrib(w, GLFW_FOCUSED) ? 1 : 0;
        f.closeRequested = glfwWindowShouldClose(w) ? 1 : 0;
        if (f.key[GLFW_KEY_Q]) {
            const GLFWvidmode* mode = nullptr;
            if (GLFWmonitor* m = glfwGetPrimaryMonitor()) mode = glfwGetVideoMode(m);
            f.monitorWide = mode ? mode->width : 0;
            f.monitorHigh = mode ? mode->height : 0;
        }
    }
    for (int c = 0; c < PadCount; c++) {
        InputPad& p = f.pad[c];
        p.present = w && glfwJoystickPresent(GLFW_JOYSTICK_1 + c) ? 1 : 0;
        p.axisCount = p.buttonCount = 0;
        if (!p.present) continue;
        const char* name = glfwGetJoystickName(GLFW_JOYSTICK_1 + c);
        std::snprintf(p.name, sizeof p.name, "%s", name ? name : "");
        int n = 0;
        const float* axes = glfwGetJoystickAxes(GLFW_JOYSTICK_1 + c, &n);
        if (!axes) n = 0;
        p.axisCount = n < PadMaxAxes ? n : PadMaxAxes;
        for (int k = 0; k < p.axisCount; k++) p.axes[k] = axes[k];
        const unsigned char* buttons = glfwGetJoystickButtons(GLFW_JOYSTICK_1 + c, &n);
        if (!buttons) n = 0;
        p.buttonCount = n < PadMaxButtons ? n : PadMaxButtons;
        for (int k = 0; k < p.buttonCount; k++) p.buttons[k] = buttons[k] != GLFW_RELEASE;
    }
}

void MoveCursorGLFW(double x, double y) {
    if (FeedFromGLFW)
        if (GLFWwindow* w = GameWindow()) glfwSetCursorPos(w, x, y);
    Feed.cursorX = x;
    Feed.cursorY = y;
}

void VelkSys::PollInputB(int invertY) {
    if (FeedFromGLFW) ReadFeedGLFW(Feed);
    const InputFeed& f = Feed;

    UpdateFrames += 1;
    for (int i = 0; i < InputSlot::Polled; i++) Keyv[i] = 0;

    // Pointer 0 follows the mouse. The cursor is mapped from window pixels
    // back through the renderer's fit (centre, scale, overscan shrink) to
    // virtual-screen units; the vertical uses the horizontal scale because
    // the virtual screen keeps the window's aspect.
    float* t = Touch[0];
    t[PointerSlot::Primary] = f.mouse[0] ? 1.0f : 0.0f;
    t[PointerSlot::Secondary] = f.mouse[1] ? 1.0f : 0.0f;
    t[PointerSlot::PrevX] = t[PointerSlot::X];
    t[PointerSlot::PrevY] = t[PointerSlot::Y];
    t[PointerSlot::Held] += 1.0f;
    if (t[PointerSlot::Primary] == 0) {
        t[PointerSlot::Held] = 0;
        // Off the screen: a released pointer left no place it moved from.
        t[PointerSlot::PrevX] = -100;
        t[PointerSlot::PrevY] = -100;
    }
    // Before the window has a size there is nothing to map against; the
    // pointer then stays where it was instead of becoming infinite.
    if (CanvasWidth > 0) {
        double s = (double)ViewWide / CanvasWidth;
        int halfW = CanvasWidth / 2, halfH = CanvasHeight / 2;
        t[PointerSlot::X] = (float)(offx + (f.cursorX - halfW) * OverscanScaleX * s);
        t[PointerSlot::Y] = (float)(offy + (f.cursorY - halfH) * OverscanScaleY * s);
    }
    t[PointerSlot::MoveX] = t[PointerSlot::X] - t[PointerSlot::PrevX];
    t[PointerSlot::MoveY] = t[PointerSlot::Y] - t[PointerSlot::PrevY];
    if (t[PointerSlot::PrevX] < 0) t[PointerSlot::MoveX] = t[PointerSlot::MoveY] = 0;

    for (const SlotKeys& e : SlotTable)
        for (int k : e.keys)
            if (k > 0 && f.key[k]) Keyv[e.slot] = 1;
    if (f.closeRequested) Keyv[InputSlot::Quit] = 1;
    FlipFullWanted = f.key[GLFW_KEY_F11] ? 1 : 0;
    Wireframe = f.key[GLFW_KEY_F9] ? 1 : 0;

    Keyv[InputSlot::Focus] = f.focused ? 1 : -1;

    // Q with a digit re-creates the window windowed in one of seven shapes,
    // 128 pixels lower than the monitor so that it fits with its frame; the
    // widest shape (6) drops 64 more when it would be wider than the monitor.
    PresetWide = PresetHigh = 0;
    if (f.key[GLFW_KEY_Q] && f.monitorHigh > 128) {
        for (int d = 1; d <= 7; d++) {
            if (!f.key[GLFW_KEY_0 + d]) continue;
            int h = f.monitorHigh - 128;
            if (d == 6 && h * PresetRatio[6] > f.monitorWide) h -= 64;
            PresetWide = (int)(h * PresetRatio[d]);
            PresetHigh = h;
            break;
        }
    }

    for (int c = 0; c < PadCount; c++) {
        float* j = Joy[c];
        const InputPad& p = f.pad[c];
        j[kPadPresent] = 0;
        if (!p.present) continue;
        j[kPadPresent] = 1.0f;
        int nA = p.axisCount < 0 ? 0 : (p.axisCount > PadMaxAxes ? PadMaxAxes : p.axisCount);
        int nB = p.buttonCount < 0 ? 0 : (p.buttonCount > PadMaxButtons ? PadMaxButtons : p.buttonCount);
        // A controller with fewer elements than the one before it in this
        // port must not inherit that one's last values.
        for (int k = 0; k < kPadEngaged; k++) j[k] = 0;
        bool atRest = true;
        for (int k = 0; k < nA; k++) {
            j[kPadAxis + k] = p.axes[k];
            // Axes 0 to 3 are the two sticks; the rest (triggers) may rest anywhere.
            if (k < 4 && (p.axes[k] > 0.3f || p.axes[k] < -0.3f)) atRest = false;
        }
        if (invertY == 1) {  // the vertical axes of both sticks
            j[kPadAxis + 1] = -j[kPadAxis + 1];
            j[kPadAxis + 3] = -j[kPadAxis + 3];
        }
        for (int k = 0; k < nB; k++) {
            j[k] = p.buttons[k] ? 1.0f : 0.0f;
            if (j[k] > 0.3f) atRest = false;
        }
        // A controller only counts once it has been seen at rest, so a pad
        // found with a stick pushed or a button held does not act by itself.
        if (atRest && j[kPadEngaged] == 0) {
            LogWrite(fstrSys("\n\n--=--\nController ID '%s'\n--=--\n\n", p.name));
        }
        if (atRest) j[kPadEngaged] = 1.0f;
        if (j[kPadEngaged] == 0)
            for (int k = 0; k < kPadEngaged; k++) j[k] = 0;
    }

    WindowHotKeys();
    PollRedef();
}

void VelkSys::FlushKeys() {
    for (int i = 0; i < InputSlot::Polled; i++) Keyv[i] = 0;
}

void VelkSys::ClearInputTables() {
    std::memset(Keyv, 0, sizeof Keyv);
    std::memset(Touch, 0, sizeof Touch);
    std::memset(Joy, 0, sizeof Joy);
    std::memset(ActionValue, 0, sizeof ActionValue);
}

void VelkSys::BumpCursorSys() {
    // Just off the right edge, so that whatever the pointer hovered over
    // stops showing its hover state.
    MoveCursorGLFW(CanvasWidth + 16, CanvasHeight / 2);
}

int VelkSys::IsBut(int slot) {
    if (slot < 0 || slot >= InputSlot::Count) return 0;
    return Keyv[slot];
}

float VelkSys::vKey(int action) {
    if (action < 0 || action >= Action::Count) return 0;
    return ActionValue[action];
}

float VelkSys::vKey(int action, int set) {
    // Only one set of actions exists.
    if (set != 0) return 0;
    return vKey(action);
}

int VelkSys::JoyUsable(int c) {
    if (c < 0 || c >= PadCount) return 0;
    return Joy[c][kPadEngaged] == 1.0f && Joy[c][kPadPresent] == 1.0f;
}
