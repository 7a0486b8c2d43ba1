// The framework's numbers by name, in one place: the drawing protocol (the
// command codes, the slots of a command record and the indices of the draw
// state) and the input codes (the 16 actions, the fixed input slots, the key
// codes and the controller codes). The framework, the game and the tests all
// read these names; the values are part of the saved bindings and the command
// list and never change.
#pragma once

// Doubles per command record. Positions in a record are relative to the
// centre of the virtual screen (rw2, rh2), y downwards.
constexpr int kRecord = 30;

// Slot DrawSlot::Code of a record: what the renderer draws.
namespace DrawCmd {
enum : int {
    Rect = 1,        // rectangle: centre and size, turned by the rotation
    Quad = 2,        // four points (lines are quads too)
    Oval = 3,        // ellipse: centre and size
    Fan = 5,         // 36-segment fan: centre and size, turned by minus the rotation
    Tri = 6,         // three points
    Image = 11,      // image frame: centre and size factors, turned by the rotation
    QuadImage = 12,  // image frame stretched over four points
    ImageBlur = 13,  // the blurred copy of an image frame, placed as Image
    Blend = 50,      // blend mode change: the mode in BlendMode, no state copied
};
}  // namespace DrawCmd

// The slots of one record. Slots a command does not use are not written.
namespace DrawSlot {
enum : int {
    Code = 0,       // a DrawCmd
    BlendMode = 1,  // Blend only: 1 alpha, 2 additive, 3 colour-additive
    X = 1,          // centre x (Rect, Oval, Fan, Image) or point 1 x
    Y = 2,          // centre y, or point 1 y
    W = 3,          // width or size factor x (Rect, Oval, Fan, Image) or point 2 x
    H = 4,          // height or size factor y, or point 2 y
    // Points 1 to 4 of Quad, Tri and QuadImage: x at Point + 2k, y after it.
    Point = 1,
    // The state copy: draw state 0 to 15 widened into slots 10 to 25.
    StateCopy = 10,
    BottomA = 10,   // bottom colour alpha, 0..255
    BottomR = 11,   // bottom colour red, green, blue
    BottomG = 12,
    BottomB = 13,
    TopA = 14,      // top colour alpha
    TopR = 15,      // top colour red, green, blue
    TopG = 16,
    TopB = 17,
    Rotation = 18,  // degrees, 0 up, clockwise
    Image = 28,     // image slot (Image, QuadImage, ImageBlur)
    Frame = 29,     // frame within the image
};
}  // namespace DrawSlot

// The modes of a Blend record (DrawSlot::BlendMode); every frame starts in Alpha.
namespace Blending {
enum : int {
    Alpha = 1,           // source alpha over what is there
    Additive = 2,        // source times its alpha added to what is there
    ColourAdditive = 3,  // source times its own colour added to what is there
};
}  // namespace Blending

// Indices of ASys.DrawSet, the draw state every record copies. Unlisted
// indices are never written.
namespace DrawState {
enum : int {
    BottomA = 0,         // bottom colour alpha, 0..255 (a gradient's second colour)
    BottomR = 1,         // bottom colour red, green, blue
    BottomG = 2,
    BottomB = 3,
    TopA = 4,            // top colour alpha (a gradient's first colour)
    TopR = 5,            // top colour red, green, blue
    TopG = 6,
    TopB = 7,
    Rotation = 8,        // degrees
    HalfThickness = 9,   // half the line thickness
    SizeX = 11,          // horizontal size factor / ViewScale
    SizeY = 12,          // vertical size factor / ViewScale, negated
    Copied = 16,         // indices 0 .. Copied - 1 go into every record
    ClearShownR = 21,    // clear colour now shown, red, green, blue
    ClearShownG = 22,
    ClearShownB = 23,
    ClearTargetR = 24,   // clear colour the shown one fades to
    ClearTargetG = 25,
    ClearTargetB = 26,
    ClearFade = 27,      // divisor of each render pass's step towards the target
    Smooth = 49,         // 1 smooth texels, anything else sharp
};
}  // namespace DrawState

// ---- Input ----

// The 16 redefinable actions: indices of Joy(), the bindings and KeyLock.
namespace Action {
enum : int {
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
    Stick2Up = 4,  // the second stick, 4 to 7
    Stick2Right = 5,
    Stick2Down = 6,
    Stick2Left = 7,
    Start = 8,       // pause
    BackSelect = 9,  // a controller's Back (Select) button
    Button1 = 10,    // jump; confirm on the menus
    Button2 = 11,    // back on the menus
    Button3 = 12,
    Button4 = 13,
    LeftShoulder = 14,
    RightShoulder = 15,
    Count = 16,
};
}  // namespace Action

// Fixed input slots (PlayKey, the poll's Keyv table): set by fixed keys
// whatever the bindings say. Unlisted slots are never set; KeyLock entries
// share these indices with the actions.
namespace InputSlot {
enum : int {
    Up = 0,        // Up, W, Num 8
    Left = 3,      // Left, A, Num 4
    Right = 5,     // Right, D, Num 6
    Down = 8,      // Down, S, Num 5, Num 2
    Button1 = 10,  // Z, J, Space, Return, Num 7
    Button2 = 11,  // X, K, Ctrl, Num 9
    Button3 = 12,  // C, L, Shift
    Button4 = 13,  // V, I, Alt
    Button5 = 14,  // B, U
    Button6 = 15,  // N, O
    Focus = 63,             // 1 with the input focus, -1 without
    ScreenshotModeKey = 64, // F2
    FullScreenKey = 65,     // F11
    ScreenshotKey = 66,     // F10, screenshots while held
    WireframeKey = 67,      // F9
    DebugKey = 68,          // F1
    Confirm = 98,           // Return
    Cancel = 99,            // Escape
    Quit = 100,             // F4 or the window's close request
    Polled = 127,           // slots below it are cleared by each poll and by FlushKeys; 127 is kept
    Count = 128,
};
}  // namespace InputSlot

// The values of one pointer in ASys.Touch (only pointer 0 is fed, from the
// mouse); positions in virtual-screen units.
namespace PointerSlot {
enum : int {
    X = 1,          // position
    Y = 2,
    PrevX = 3,      // position at the poll before; -100 while the primary button is up
    PrevY = 4,
    Primary = 5,    // 1 while the primary (left) button is down
    Secondary = 6,  // 1 while the secondary (right) button is down
    Held = 7,       // polls the primary button has been down
    MoveX = 8,      // movement since the poll before while held, else 0
    MoveY = 9,
};
}  // namespace PointerSlot

// Keyboard input codes: GLFW's key codes, 1 to 499.
namespace Key {
enum : int {
    Space = 32,
    A = 65, B = 66, C = 67, D = 68, I = 73, J = 74, K = 75, L = 76, N = 78, O = 79, P = 80, Q = 81,
    S = 83, U = 85, V = 86, W = 87, X = 88, Z = 90,
    Escape = 256,
    Return = 257,
    Backspace = 259,
    Right = 262,
    Left = 263,
    Down = 264,
    Up = 265,
    F1 = 290, F2 = 291, F4 = 293, F9 = 298, F10 = 299, F11 = 300,
    Num2 = 322, Num4 = 324, Num5 = 325, Num6 = 326, Num7 = 327, Num8 = 328, Num9 = 329,
    NumEnter = 335,
    LeftShift = 340, LeftControl = 341, LeftAlt = 342,
    RightShift = 344, RightControl = 345, RightAlt = 346,
};
}  // namespace Key

// Controller input codes: 500 + 100 x controller (0..3) + element, where an
// element is button k (0..49) or 50 + axis k; 500 is button 0 of the first
// controller, 752 axis 2 of the third.
constexpr int kPadCodeBase = 500;
constexpr int kPadCodeSpan = 100;
constexpr int kPadAxis = 50;  // the element of axis 0
// ASys.Joy holds a controller's elements at their element numbers, then two flags:
constexpr int kPadEngaged = 98;  // 1 once the controller has been seen at rest; elements end here
constexpr int kPadPresent = 99;  // 1 while the controller is plugged in
constexpr int PadCode(int pad, int element) { return kPadCodeBase + kPadCodeSpan * pad + element; }
constexpr int kPads = 4;  // controllers 0 to 3

// The standard controller layout: the buttons a usable controller reports at
// these numbers, which the fixed input slots and the default bindings read.
namespace PadButton {
enum : int {
    Face1 = 0,  // the face buttons, 0 to 3 (Button 1 to Button 4)
    Face2 = 1,
    Face3 = 2,
    Face4 = 3,
    LeftShoulder = 4,
    RightShoulder = 5,
    Back = 6,
    Start = 7,
    DpadUp = 10,
    DpadRight = 11,
    DpadDown = 12,
    DpadLeft = 13,
};
}  // namespace PadButton

// Binding slots of each action (KeyValue's slot 0 .. kBindingSlots - 1); a
// new binding takes the last slot and the older ones move down.
constexpr int kBindingSlots = 64;
