// Recording side of drawing: every call copies the draw state into one
// 30-double record of ASys.Draw; the renderer walks the handed-over copy.
#include <cmath>
#include <cstdio>

#include "CoreGlobals.h"
#include "VelkCodes.h"
#include "FrameLog.h"
#include "Images.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// The framework's degree trigonometry: 0 is up, 90 is right.
float DegSin(float deg) { return static_cast<float>(std::sin(deg * 0.0174532925)); }
// Paired with DegSin, a heading a gives the offset (sin a, -cos a) on a y-down screen. Heading 0
// gives (0, -1), straight up, and 90 gives (1, 0), to the right.
float DegCos(float deg) { return static_cast<float>(std::cos(deg * 0.0174532925)); }
// Heading from point 1 to point 2, y growing downwards.
float Heading(float x1, float y1, float x2, float y2) {
    // atan2 of (dx, -dy) in degrees. A point 2 directly right of point 1 gives atan2(1, 0) = 90,
    // and one directly above gives atan2(0, 1) = 0, matching DegSin and DegCos.
    return static_cast<float>(std::atan2(x2 - x1, y1 - y2) / 0.017453);
}

// Confines a colour channel to 0..255, so -5 becomes 0 and 300 becomes 255.
float Clamp255(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// DrawSet keeps the size factor divided by ViewScale, so multiplying back gives what SetSize was
// told. SetSize(2) with ViewScale 4 stores 0.5 and -0.5; SizeX gives 2 and SizeY gives -2.
float SizeX() { return ViewScale * ASys.DrawSet[DrawState::SizeX]; }
float SizeY() { return ViewScale * ASys.DrawSet[DrawState::SizeY]; }

// Finishes a record started with NewRecord: state copy, then it counts.
void Close(double* rec) {
    // The argument is the record's offset in doubles from the start of ASys.Draw, not its record
    // number.
    Getdef(static_cast<int>(rec - ASys.Draw));
    ++ASys.DrawTo;
}

// Centre-and-size commands: rectangle, ellipse.
void CentreSize(int code, float x, float y, float w, float h) {
    double* r = ASys.NewRecord();
    // A null record is how the full list shows itself; the command is dropped and counted in
    // DrawDropped, which BufferGame reports.
    if (!r) return;
    r[DrawSlot::Code] = code;
    r[DrawSlot::X] = x - static_cast<float>(rw2);
    r[DrawSlot::Y] = y - static_cast<float>(rh2);
    // Width is the size factor times the asked width. With SetSize(2), w = h = 10 gives W = 20 and
    // H = -20, since SizeY is negated.
    r[DrawSlot::W] = SizeX() * w;
    r[DrawSlot::H] = SizeY() * h;
    Close(r);
}

// At most four points fit: x and y of point k go to Point + 2k and the next slot, so four points
// fill slots 1 to 8, below the state copy at 10.
void Points(int code, const float* xy, int n) {
    double* r = ASys.NewRecord();
    if (!r) return;
    r[DrawSlot::Code] = code;
    for (int i = 0; i < n; ++i) {
        r[DrawSlot::Point + 2 * i] = xy[2 * i] - static_cast<float>(rw2);
        r[DrawSlot::Point + 2 * i + 1] = xy[2 * i + 1] - static_cast<float>(rh2);
    }
    Close(r);
}

}  // namespace

// Restores size 1, white opaque colours, rotation 0 and a line thickness of 1 (half-thickness
// 0.5).
void VelkCore::ResetDraw() {
    float* s = ASys.DrawSet;
    s[DrawState::SizeX] = 1 / ViewScale;
    s[DrawState::SizeY] = -1 / ViewScale;
    for (int i = DrawState::BottomA; i <= DrawState::TopB; ++i) s[i] = 255;  // both colours white, opaque
    s[DrawState::Rotation] = 0;
    s[DrawState::HalfThickness] = 0.5f;
}

void VelkCore::SetSize(float sz) { SetSize(sz, sz); }

void VelkCore::SetSize(float sx, float sy) {
    ASys.DrawSet[DrawState::SizeX] = sx / ViewScale;
    ASys.DrawSet[DrawState::SizeY] = -sy / ViewScale;
}

void VelkCore::SetRot(float r) { ASys.DrawSet[DrawState::Rotation] = r; }

// Thickness has a floor of 0.05: asking 0 stores a half-thickness of 0.025, asking 2 stores 1.
void VelkCore::SetLineThickness(float t) { ASys.DrawSet[DrawState::HalfThickness] = 0.5f * (t > 0.05f ? t : 0.05f); }

// Sets top and bottom alike, so it ends any gradient, but leaves both alphas as they were.
void VelkCore::SetCol(float r, float g, float b) {
    float* s = ASys.DrawSet;
    s[DrawState::BottomR] = s[DrawState::TopR] = Clamp255(r);
    s[DrawState::BottomG] = s[DrawState::TopG] = Clamp255(g);
    s[DrawState::BottomB] = s[DrawState::TopB] = Clamp255(b);
}

void VelkCore::SetCol(float r, float g, float b, float a) {
    SetCol(r, g, b);
    Alpha(a);
}

// a runs from 0 to 1: 0.5 stores 127.5, and anything above 1 stores 255.
void VelkCore::Alpha(float a) { ASys.DrawSet[DrawState::BottomA] = ASys.DrawSet[DrawState::TopA] = Clamp255(255 * a); }

// The first colour becomes the top one and the second the bottom one; alphas are given 0..1 and
// scaled to 0..255.
void VelkCore::SetGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2,
                           float a2) {
    float* s = ASys.DrawSet;
    s[DrawState::TopA] = Clamp255(255 * a1);
    s[DrawState::TopR] = Clamp255(r1);
    s[DrawState::TopG] = Clamp255(g1);
    s[DrawState::TopB] = Clamp255(b1);
    s[DrawState::BottomA] = Clamp255(255 * a2);
    s[DrawState::BottomR] = Clamp255(r2);
    s[DrawState::BottomG] = Clamp255(g2);
    s[DrawState::BottomB] = Clamp255(b2);
}

void VelkCore::Ink(int n) {
    static const float palette[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 128, 0}, {255, 255, 0},
                                         {0, 255, 0},   {0, 255, 255}, {0, 0, 255},   {180, 0, 255},
                                         {255, 0, 180}, {255, 255, 255}};
    // n = 13 picks entry 3, yellow; any negative n, such as -1, falls to entry 9, white. Alpha is
    // always set to opaque.
    int k = n % 10;
    if (k < 0) k = 9;
    SetCol(palette[k][0], palette[k][1], palette[k][2], 1);
}

void VelkCore::HSV2RGB(double h, double s, double v) {
    h = std::fmod(h, 360.0);
    if (h >= 360) h = 0;
    // Zero saturation gives a grey of brightness 255 * v, whatever the hue.
    if (s <= 0) {
        SetCol(255 * v, 255 * v, 255 * v, 1);
        return;
    }
    // h = 120, s = v = 1 gives q = 2, i = 2, f = 0, p = t = 0, so case 2 yields pure green. h = 90
    // gives i = 1, f = 0.5, qq = 0.5, so red 127.5, green 255, blue 0.
    double q = h / 60;
    int i = static_cast<int>(q);
    double f = q - i;
    double p = v * (1 - s), qq = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = qq; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = qq; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = qq; break;
    }
    SetCol(255 * r, 255 * g, 255 * b, 1);
}

void VelkCore::SetBlend(int mode) {
    // Only a change of mode takes a record. BufferGame resets CurBlend to Alpha each frame, so
    // asking for Alpha first in a frame records nothing.
    if (mode == ASys.CurBlend) return;
    double* r = ASys.NewRecord();
    if (!r) return;
    r[DrawSlot::Code] = DrawCmd::Blend;
    r[DrawSlot::BlendMode] = mode;
    ++ASys.DrawTo;  // a blend change carries no draw state
    ASys.CurBlend = mode;
}

void VelkCore::SetFont(int slot) { ASys.FontImage = slot; }

void VelkCore::Smooth(int n) { ASys.DrawSet[DrawState::Smooth] = n; }

// Shown and target colours become equal and the fade divisor 1, so the new colour holds at once.
void VelkCore::CLS(float r, float g, float b) {
    float* s = ASys.DrawSet;
    s[DrawState::ClearShownR] = s[DrawState::ClearTargetR] = Clamp255(r);
    s[DrawState::ClearShownG] = s[DrawState::ClearTargetG] = Clamp255(g);
    s[DrawState::ClearShownB] = s[DrawState::ClearTargetB] = Clamp255(b);
    s[DrawState::ClearFade] = 1;
}

// Only the target changes. The shown colour moves towards it over later render passes, f being the
// divisor of each step.
void VelkCore::FadeCLS(float r, float g, float b, float f) {
    float* s = ASys.DrawSet;
    s[DrawState::ClearTargetR] = Clamp255(r);
    s[DrawState::ClearTargetG] = Clamp255(g);
    s[DrawState::ClearTargetB] = Clamp255(b);
    s[DrawState::ClearFade] = f;
}

void VelkCore::SetCLSRot(float h, float lo, float hi) {
    lo = Clamp255(lo);
    hi = Clamp255(hi);
    float amp = hi - lo;
    float* s = ASys.DrawSet;
    for (int k = 0; k < 3; ++k)
        s[DrawState::ClearShownR + k] = s[DrawState::ClearTargetR + k] = Clamp255(hi + amp * DegSin(h + 120 * k));
    s[DrawState::ClearFade] = 1;
}

void VelkCore::CLSGradient(float r1, float g1, float b1, float a1, float r2, float g2, float b2,
                           float a2) {
    SetGradient(r1, g1, b1, a1, r2, g2, b2, a2);
    // A rectangle 256 units larger than the screen each way, centred on it. It uses the current
    // size factor and rotation like any Rect.
    Rect(ScreenWide / 2, ScreenHigh / 2, ScreenWide + 256, ScreenHigh + 256);
}

void VelkCore::Rect(float x, float y, float w, float h) { CentreSize(DrawCmd::Rect, x, y, w, h); }

void VelkCore::Oval(float x, float y, float w, float h) { CentreSize(DrawCmd::Oval, x, y, w, h); }

// The radius becomes the size, doubled.
void VelkCore::Fan(float x, float y, float r) { CentreSize(DrawCmd::Fan, x, y, 2 * r, 2 * r); }

void VelkCore::Quad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    Points(DrawCmd::Quad, xy, 4);
}

void VelkCore::FullTri(float x1, float y1, float x2, float y2, float x3, float y3) {
    const float xy[6] = {x1, y1, x2, y2, x3, y3};
    Points(DrawCmd::Tri, xy, 3);
}

void VelkCore::Tri(float x, float y, float w, float h) {
    // w and h are radii: the first point lies at heading r from the centre.
    float r = ASys.DrawSet[DrawState::Rotation], fx = SizeX(), fy = SizeY();
    float xy[6];
    // Corners sit at headings r, r + 120 and r + 240. With r = 0, size 1, w = h = 10 they land at
    // (x, y - 10), (x + 8.66, y + 5) and (x - 8.66, y + 5), since fy is negative.
    for (int k = 0; k < 3; ++k) {
        float a = r + 120 * k;
        xy[2 * k] = x + fx * w * DegSin(a);
        xy[2 * k + 1] = y + fy * h * DegCos(a);
    }
    Points(DrawCmd::Tri, xy, 3);
}

void VelkCore::Tri_Fix(float x, float y, float w, float h, float f) {
    // Moves the centre away from the first point, so that f = 1 puts the
    // triangle's base where the centre would have been.
    float r = ASys.DrawSet[DrawState::Rotation];
    // d = size * h * 0.5 * f, since SizeY is negated and cos 60 - cos 0 is -0.5. With r = 0, size
    // 1, h = 10 and f = 1, d = 5, so Tri is drawn about (x, y + 5): apex at y - 5, base at y + 10.
    float d = SizeY() * h * (DegCos(60) - DegCos(0)) * f;
    Tri(x + d * DegSin(r + 180), y - d * DegCos(r + 180), w, h);
}

void VelkCore::Line(float x1, float y1, float x2, float y2) {
    float t = ASys.DrawSet[DrawState::HalfThickness];
    // The corners sit half the thickness either side, at right angles to the heading. From (0, 0)
    // to (10, 0) with t = 0.5, the heading is 90 and the corners are (0, 0.5), (10, 0.5), (10,
    // -0.5) and (0, -0.5). The size factor plays no part.
    float a = Heading(x1, y1, x2, y2);
    float p = a + 90, m = a - 90;
    Quad(x1 + t * DegSin(p), y1 - t * DegCos(p), x2 + t * DegSin(p), y2 - t * DegCos(p),
         x2 + t * DegSin(m), y2 - t * DegCos(m), x1 + t * DegSin(m), y1 - t * DegCos(m));
}

namespace {
// A slot outside the table is treated as not loaded rather than read past
// the table's end.
bool Loaded(int img) { return img >= 0 && img < ImageSlotCount && ASys.iFrames[img] != -1; }

void ImageRecord(int code, int img, float x, float y, int frame) {
    double* r = ASys.NewRecord();
    if (!r) return;
    r[DrawSlot::Code] = code;
    r[DrawSlot::X] = x - static_cast<float>(rw2);
    r[DrawSlot::Y] = y - static_cast<float>(rh2);
    // Unlike CentreSize, the stored factor is multiplied by ASys.TargetScale, not ViewScale.
    r[DrawSlot::W] = ASys.TargetScale * ASys.DrawSet[DrawState::SizeX];
    r[DrawSlot::H] = ASys.TargetScale * ASys.DrawSet[DrawState::SizeY];
    r[DrawSlot::Image] = img;
    r[DrawSlot::Frame] = frame;
    Close(r);
}
}  // namespace

void VelkCore::DrawImg(int img, float x, float y, int frame) {
    // An image that is not loaded is skipped without a log line, unlike DrawBlur and QuadImg.
    if (Loaded(img)) ImageRecord(DrawCmd::Image, img, x, y, frame);
}

void VelkCore::DrawBlur(int img, float x, float y, int frame) {
    if (!Loaded(img)) {
        ASys.Debuglog(ASys.fstrSys("Missing Image %i", img));
        return;
    }
    ImageRecord(DrawCmd::ImageBlur, img, x, y, frame);
}

void VelkCore::QuadImg(int img, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                       float y4, int frame) {
    if (!Loaded(img)) {
        ASys.Debuglog(ASys.fstrSys("Missing Image %i", img));
        return;
    }
    // The image is checked before taking a record, so a missing image uses up no room in the list.
    double* r = ASys.NewRecord();
    if (!r) return;
    const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    r[DrawSlot::Code] = DrawCmd::QuadImage;
    for (int i = 0; i < 4; ++i) {
        r[DrawSlot::Point + 2 * i] = xy[2 * i] - static_cast<float>(rw2);
        r[DrawSlot::Point + 2 * i + 1] = xy[2 * i + 1] - static_cast<float>(rh2);
    }
    r[DrawSlot::Image] = img;
    r[DrawSlot::Frame] = frame;
    Close(r);
}

void VelkCore::BufferGame() {
    if (DebugMode == 1) {
        ResetDraw();
        SetSize(0.5f);
        // A rate sampled a hair short of the second reads 59; show the pace.
        int ups = UpdateCount == 59 ? 60 : UpdateCount;
        int rps = RenderCount == 59 ? 60 : RenderCount;
        char line[128];
        std::snprintf(line, sizeof line, "Update %ifps - Render %ifps - Polys %i", ups, rps, PolyCountR);
        // Before the first render pass has measured the framebuffer (Ratio
        // 0), place it by the window asked for.
        float ratio = ASys.Ratio > 0 ? ASys.Ratio
                      : ASys.CanvasHeight > 0 ? static_cast<float>(ASys.CanvasWidth) / ASys.CanvasHeight
                                              : 800.0f / 600.0f;
        // Visible height in virtual units: ViewWide 800 at ratio 4/3 gives 600, so the line sits
        // at y = 592.
        float high = ASys.ViewWide / ratio;
        // 8 above the bottom edge, or 40 when the screen is bumped tall.
        float y = iBump == 1 ? high - 40 : high - 8;
        Text(8, y, line, 0);
    }
    // Reported once per frame and reset, so each count covers a single frame.
    if (ASys.DrawDropped > 0) {
        ASys.Debuglog(ASys.fstrSys("Draw list full: %i records dropped this frame", ASys.DrawDropped));
        ASys.DrawDropped = 0;
    }
    // The poly count is read after the render, and DrawTo is reset after it, so the next frame
    // starts an empty list.
    ASys.RenderBuffer();
    PolyCountR = ASys.PolyCount;
    ASys.DrawTo = 0;
    ASys.CurBlend = Blending::Alpha;  // the renderer starts every pass in it
}

void VelkCore::RenderGame(float& width, float& height) {
    ++RenderCountLive;
    int now = Mills();
    // A second passing, or the clock going back a second, publishes the pass count and restarts
    // it.
    if (now >= RenderSec + 1000 || now <= RenderSec - 1000) {
        RenderSec = now;
        RenderCount = RenderCountLive;
        RenderCountLive = 0;
    }
    const bool logged = FrameLogActive();
    const double start = logged ? FrameClockMs() : 0;
    ASys.RenderSys(OverscanAmount);
    // A line is written only when the swap ended during this pass. Its fields are the gap since
    // the last present, update time, wait before the swap and the swap's own length.
    if (logged && FrameSwapEndMs >= start) {
        FrameLogLine(FrameSwapEndMs - FramePresentedMs, FrameUpdateMs, FrameSwapStartMs - start,
                     FrameSwapEndMs - FrameSwapStartMs, FrameMode);
        FramePresentedMs = FrameSwapEndMs;
        FrameUpdateMs = 0;
    }
    // Fits the virtual screen to the caller's width and height after rendering, then keeps the
    // canvas size in RealW and RealH.
    FitVirtualScreen(width, height, ScreenWide, ScreenHigh);
    RealW = ASys.CanvasWidth;
    RealH = ASys.CanvasHeight;
}

void VelkCore::FlipFullscreen() { ASys.FlipFull(); }

void VelkCore::SetWindow(int w, int h) { ASys.ReplaceWindow(w, h); }
