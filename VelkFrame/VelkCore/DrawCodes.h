// The drawing protocol by name: the command codes, the slots of a command
// record and the indices of the draw state. The recording side (Draw.cpp,
// Text.cpp, Buffers.cpp), the renderer and the tests all read these names;
// the values are the protocol and never change.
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
