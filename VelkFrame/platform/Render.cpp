// The render pass: walks the handed-over command list and draws it with the
// fixed-function pipeline, batching consecutive commands of one texture.
//
// Vertices are gathered into a client-side array and sent with one
// glDrawArrays where the classic path would close a glBegin/glEnd block; the
// vertex order, colours, texture cells, blending and batch boundaries are
// those of the immediate-mode description. Each texture's pixels are sent
// when a batch first needs them and again after they change, so images
// survive a re-created context untouched and changed pixels show in the
// next frame.
#include <GLFW/glfw3.h>

#include <cmath>

#include "FrameLog.h"
#include "Images.h"
#include "Render.h"
#include "VelkSys.h"

int TexUse = -1;
int TriCount = 0;
int RenderMode = GL_NEAREST;
int Wireframe = 0;
float OverscanScaleX = 1, OverscanScaleY = 1;
int TextureUploads = 0;
int BatchesOpened = 0;

namespace {

struct Vertex {
    float s, t;
    unsigned char rgba[4];
    float x, y;
};

// Ellipses and fans are drawn as this many 10-degree segments.
constexpr int kRimSegments = 36;
constexpr int kRimStep = 360 / kRimSegments;  // degrees a segment spans
// Room for many whole commands (an ellipse, the largest, takes 3 vertices a
// segment); a full array is drawn and reused in the middle of a batch, which
// changes nothing on screen.
constexpr int kVertexRoom = 3 * kRimSegments * 1024;
Vertex Verts[kVertexRoom];
int VertCount = 0;

void FlushVertices() {
    if (VertCount > 0) glDrawArrays(GL_TRIANGLES, 0, VertCount);
    VertCount = 0;
}

// The glEnd of the open batch, if any.
void EndBatch() {
    if (TexUse != -1) FlushVertices();
}

void Upload(int w, int h, const unsigned char* pixels) {
    glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    ++TextureUploads;
}

// One texture object per batch key: the white block, the 105 slots and
// their 105 blurred copies. A key's pixels are sent when a batch first needs
// them in this context and again only after the slot's pixels changed
// (ImageChanged): re-sending the title screen's pictures every pass, the
// 2048-square logo among them, cost more than drawing them. A re-created
// context (whose names are gone) is refilled from main memory.
constexpr int kTextureKeys = 1 + 2 * ImageSlotCount;
GLuint TexName[kTextureKeys] = {};
bool TexSent[kTextureKeys] = {};
unsigned TexVersion[kTextureKeys] = {};
bool TexNamesValid = false;

// Batch keys besides the slots themselves: plain shapes use the white block,
// and a blurred copy is keyed by kBlurKey + slot.
constexpr int kPlainKey = -2;
constexpr int kBlurKey = 200;
// Commands (ellipses and fans count each segment) after which the next
// command opens a new batch even for the same key.
constexpr int kBatchCommands = 50000;

int TextureIndex(int key) {
    if (key == kPlainKey) return 0;
    if (key >= kBlurKey) return 1 + ImageSlotCount + (key - kBlurKey);
    return 1 + key;
}

// Called at the start of every pass.
void BeginTexturePass() {
    if (TexNamesValid) return;
    // A new context: the old one took its names and textures with it.
    glGenTextures(kTextureKeys, TexName);
    for (bool& sent : TexSent) sent = false;
    TexNamesValid = true;
}

// Opens a batch for the key (kPlainKey, a slot, or kBlurKey + slot) unless
// the open one can take the command.
void OpenBatch(int key) {
    if (TexUse == key && TriCount <= kBatchCommands) return;
    EndBatch();
    ++BatchesOpened;
    TexUse = key;
    int index = TextureIndex(key);
    glBindTexture(GL_TEXTURE_2D, TexName[index]);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<float>(RenderMode));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<float>(RenderMode));
    const int slot = key == kPlainKey ? -1 : key >= kBlurKey ? key - kBlurKey : key;
    const unsigned version = slot < 0 ? 0 : ImageVersion[slot];
    if (!TexSent[index] || TexVersion[index] != version) {
        TexSent[index] = true;
        TexVersion[index] = version;
        if (key == kPlainKey) Upload(8, 8, WhiteBlock.data());  // the 8 x 8 white block
        else if (key >= kBlurKey) Upload(iSize[slot], iSize[slot], ImageBlur[slot].data());
        else Upload(iSize[slot], iSize[slot], Image[slot].data());
    }
    TriCount = 0;
}

// The slot of an image record when it can be drawn, else -1: the image
// slots 0 to kLastImageSlot and the screen grab. An unloaded slot, or one
// whose pixels do not fill its texture side, is skipped; a frame out of
// range is drawn (and stored back) as frame 0.
int DrawableSlot(double* d, bool blur) {
    double sd = d[DrawSlot::Image];
    if (!(sd >= 0 && sd < ImageSlotCount)) return -1;
    int slot = static_cast<int>(sd);
    if (slot > kLastImageSlot && slot != kGrabSlot) return -1;
    if (ASys.iFrames[slot] < 0 || iSize[slot] <= 0) return -1;
    size_t need = static_cast<size_t>(iSize[slot]) * iSize[slot] * 4;  // RGBA
    if ((blur ? ImageBlur[slot].size() : Image[slot].size()) < need) return -1;
    double f = d[DrawSlot::Frame];
    if (!(f >= 0 && f <= ASys.iFrames[slot] - 1)) d[DrawSlot::Frame] = 0;
    return slot;
}

// Texture cell of the record's frame: s0, t0, s1, t1.
void Cell(const double* d, int slot, float out[4]) {
    int f = static_cast<int>(d[DrawSlot::Frame]);
    int across = iFramesW[slot] > 0 ? iFramesW[slot] : 1;
    int col = f % across, row = f / across;
    float z = iFramesWz[slot];
    out[0] = z * col;
    out[1] = z * row;
    out[2] = out[0] + z;
    out[3] = out[1] + z;
}

void Reserve(int n) {
    if (VertCount + n > kVertexRoom) FlushVertices();
}

// Record values reach OpenGL truncated to whole numbers, low 8 bits.
unsigned char Byte(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<unsigned char>(static_cast<int>(v) & 0xFF);
}

struct Colour {
    unsigned char c[4];
};
Colour Bottom(const double* d) {
    using namespace DrawSlot;
    return {{Byte(d[BottomR]), Byte(d[BottomG]), Byte(d[BottomB]), Byte(d[BottomA])}};
}
Colour Top(const double* d) {
    using namespace DrawSlot;
    return {{Byte(d[TopR]), Byte(d[TopG]), Byte(d[TopB]), Byte(d[TopA])}};
}

inline void Emit(float s, float t, const Colour& c, float x, float y) {
    Vertex& v = Verts[VertCount++];
    v.s = s;
    v.t = t;
    v.rgba[0] = c.c[0];
    v.rgba[1] = c.c[1];
    v.rgba[2] = c.c[2];
    v.rgba[3] = c.c[3];
    v.x = x;
    v.y = y;
}

// The four corners of a centre-and-size record, turned clockwise on screen
// by the record's rotation. c[0] and c[1] form the lower edge (hh is negative
// after ResetDraw).
void Corners(const double* d, float hw, float hh, float out[4][2]) {
    float cx[4] = {-hw, hw, hw, -hw};
    float cy[4] = {-hh, -hh, hh, hh};
    float x = static_cast<float>(d[DrawSlot::X]), y = static_cast<float>(d[DrawSlot::Y]);
    if (d[DrawSlot::Rotation] == 0) {
        for (int i = 0; i < 4; ++i) {
            out[i][0] = x + cx[i];
            out[i][1] = y + cy[i];
        }
        return;
    }
    float a = static_cast<float>(d[DrawSlot::Rotation] * 0.017453);  // degrees to radians
    float ca = std::cos(a), sa = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        out[i][0] = x + (cx[i] * ca - cy[i] * sa);
        out[i][1] = y + (cx[i] * sa + cy[i] * ca);
    }
}

void CountQuad() {
    TriCount += 1;
    ASys.PolyCount += 2;
    ASys.ObjCount += 1;
}

// Ellipse and fan share the rim: kRimSegments segments of 10 degrees.
void Rim(const double* d, float turn, bool fan) {
    OpenBatch(kPlainKey);
    Reserve(3 * kRimSegments);
    float x = static_cast<float>(d[DrawSlot::X]), y = static_cast<float>(d[DrawSlot::Y]);
    float rx = static_cast<float>(0.5 * d[DrawSlot::W]), ry = static_cast<float>(0.5 * d[DrawSlot::H]);
    Colour B = Bottom(d), T = Top(d);
    for (int i = 0; i < kRimSegments; ++i) {
        float r0 = static_cast<float>((kRimStep * i - turn) * 0.017453);  // radians
        float r1 = static_cast<float>((kRimStep * (i + 1) - turn) * 0.017453);
        float x0 = x + rx * static_cast<float>(std::sin(r0)), y0 = y - ry * static_cast<float>(std::cos(r0));
        float x1 = x + rx * static_cast<float>(std::sin(r1)), y1 = y - ry * static_cast<float>(std::cos(r1));
        if (fan) {
            const Colour& c = (i % 2 == 0) ? T : B;
            Emit(0, 0, c, x, y);
            Emit(1, 0, c, x0, y0);
            Emit(1, 1, c, x1, y1);
        } else {
            Emit(0, 0, B, x, y);
            Emit(1, 0, T, x0, y0);
            Emit(1, 1, T, x1, y1);
        }
    }
    TriCount += kRimSegments;
    ASys.PolyCount += kRimSegments;
    ASys.ObjCount += 1;
}

}  // namespace

void RenderContextChanged() { TexNamesValid = false; }

void VelkSys::RenderRect(int base) {
    const double* d = DrawR + base;
    OpenBatch(kPlainKey);
    Reserve(6);
    float c[4][2];
    Corners(d, static_cast<float>(0.5 * d[DrawSlot::W]), static_cast<float>(0.5 * d[DrawSlot::H]), c);
    Colour B = Bottom(d), T = Top(d);
    Emit(0, 0, B, c[0][0], c[0][1]);
    Emit(1, 0, B, c[1][0], c[1][1]);
    Emit(1, 1, T, c[2][0], c[2][1]);
    Emit(0, 0, B, c[0][0], c[0][1]);
    Emit(1, 1, T, c[2][0], c[2][1]);
    Emit(0, 1, T, c[3][0], c[3][1]);
    CountQuad();
}

void VelkSys::RenderQuad(int base) {
    const double* d = DrawR + base;
    OpenBatch(kPlainKey);
    Reserve(6);
    Colour B = Bottom(d), T = Top(d);
    float p[8];
    for (int i = 0; i < 8; ++i) p[i] = static_cast<float>(d[DrawSlot::Point + i]);  // 4 points
    Emit(0, 0, B, p[0], p[1]);
    Emit(1, 0, B, p[2], p[3]);
    Emit(1, 1, T, p[4], p[5]);
    Emit(0, 0, B, p[0], p[1]);
    Emit(1, 1, T, p[4], p[5]);
    Emit(0, 1, T, p[6], p[7]);
    CountQuad();
}

void VelkSys::RenderTri(int base) {
    const double* d = DrawR + base;
    OpenBatch(kPlainKey);
    Reserve(3);
    Colour B = Bottom(d), T = Top(d);
    float p[6];
    for (int i = 0; i < 6; ++i) p[i] = static_cast<float>(d[DrawSlot::Point + i]);  // 3 points
    Emit(0, 0, T, p[0], p[1]);
    Emit(1, 0, B, p[2], p[3]);
    Emit(1, 1, B, p[4], p[5]);
    CountQuad();
}

void VelkSys::RenderOval(int base) { Rim(DrawR + base, 0, false); }

void VelkSys::RenderFan(int base) {
    const double* d = DrawR + base;
    Rim(d, static_cast<float>(d[DrawSlot::Rotation]), true);
}

namespace {
void ImageFrame(int base, bool blur) {
    double* d = DrawR + base;
    int slot = DrawableSlot(d, blur);
    if (slot < 0) return;
    OpenBatch(blur ? kBlurKey + slot : slot);
    Reserve(6);
    float hw = static_cast<float>(ASys.iSizeScaled[slot] * d[DrawSlot::W]);
    float hh = static_cast<float>(ASys.iSizeScaled[slot] * d[DrawSlot::H]);
    float c[4][2], st[4];
    Corners(d, hw, hh, c);
    Cell(d, slot, st);
    Colour B = Bottom(d), T = Top(d);
    // The lower edge (c[0], c[1]) shows the bottom row of the frame.
    Emit(st[0], st[3], B, c[0][0], c[0][1]);
    Emit(st[2], st[3], B, c[1][0], c[1][1]);
    Emit(st[2], st[1], T, c[2][0], c[2][1]);
    Emit(st[0], st[3], B, c[0][0], c[0][1]);
    Emit(st[2], st[1], T, c[2][0], c[2][1]);
    Emit(st[0], st[1], T, c[3][0], c[3][1]);
    CountQuad();
}
}  // namespace

void VelkSys::RenderImage(int base) { ImageFrame(base, false); }

void VelkSys::RenderImageBlur(int base) { ImageFrame(base, true); }

void VelkSys::RenderQuadImage(int base) {
    double* d = DrawR + base;
    // The screen grab cannot be drawn on four points.
    double sd = d[DrawSlot::Image];
    if (sd > kLastImageSlot) return;
    int slot = DrawableSlot(d, false);
    if (slot < 0) return;
    OpenBatch(slot);
    Reserve(6);
    float st[4], p[8];
    Cell(d, slot, st);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<float>(d[DrawSlot::Point + i]);  // 4 points
    Colour B = Bottom(d), T = Top(d);
    Emit(st[0], st[1], B, p[0], p[1]);
    Emit(st[2], st[1], B, p[2], p[3]);
    Emit(st[2], st[3], T, p[4], p[5]);
    Emit(st[0], st[1], B, p[0], p[1]);
    Emit(st[2], st[3], T, p[4], p[5]);
    Emit(st[0], st[3], T, p[6], p[7]);
    CountQuad();
}

void VelkSys::RenderSys(float overscan) {
    if (!window) return;
    RenderMode = DrawSet[DrawState::Smooth] == 1 ? GL_LINEAR : GL_NEAREST;
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    // A minimised window reports no framebuffer; keep the last shape
    // rather than divide by zero.
    if (w > 0 && h > 0) {
        CanvasWidth = w;
        CanvasHeight = h;
        Ratio = static_cast<float>(CanvasWidth * (1.0 / CanvasHeight));
    }
    glViewport(0, 0, CanvasWidth, CanvasHeight);
    glPolygonMode(GL_FRONT_AND_BACK, Wireframe == 1 ? GL_LINE : GL_FILL);

    // Clear colour fade; within 2 of the target, a zero divisor or any
    // non-finite step snaps to it.
    for (int c = 0; c < 3; ++c) {
        float& shown = DrawSet[DrawState::ClearShownR + c];
        float target = DrawSet[DrawState::ClearTargetR + c];
        float moved = shown - (shown - target) / DrawSet[DrawState::ClearFade];
        if (!std::isfinite(moved) || std::fabs(moved - target) < 2) moved = target;
        shown = moved;
    }
    glClearColor(DrawSet[DrawState::ClearShownR] / 255, DrawSet[DrawState::ClearShownG] / 255,
                 DrawSet[DrawState::ClearShownB] / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    if (Wireframe == 1) glDisable(GL_TEXTURE_2D);
    else glEnable(GL_TEXTURE_2D);

    // The whole GL state is sent again on every pass, so a re-created
    // context needs nothing restored.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    float sx = static_cast<float>((2.0 - overscan) / ViewWide);
    float sy = static_cast<float>(-static_cast<double>(Ratio) * (2.0 - static_cast<double>(Ratio) * overscan) / ViewWide);
    glScalef(sx, sy, 1);
    OverscanScaleX = 1 / (1 - overscan / 2);
    OverscanScaleY = 1 / (1 - Ratio * overscan / 2);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &Verts[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &Verts[0].rgba);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &Verts[0].s);

    BeginTexturePass();
    TexUse = -1;
    TriCount = 0;
    PolyCount = 0;
    ObjCount = 0;
    TextureUploads = 0;
    BatchesOpened = 0;
    VertCount = 0;
    for (int i = 0; i < DrawToRT; ++i) {
        int base = i * kRecord;
        double code = DrawR[base + DrawSlot::Code];
        // A code no int can hold (or any unknown one) draws nothing.
        switch (code >= 0 && code < 1000 ? static_cast<int>(code) : 0) {
            case DrawCmd::Rect: RenderRect(base); break;
            case DrawCmd::Quad: RenderQuad(base); break;
            case DrawCmd::Oval: RenderOval(base); break;
            case DrawCmd::Fan: RenderFan(base); break;
            case DrawCmd::Tri: RenderTri(base); break;
            case DrawCmd::Image: RenderImage(base); break;
            case DrawCmd::QuadImage: RenderQuadImage(base); break;
            case DrawCmd::ImageBlur: RenderImageBlur(base); break;
            case DrawCmd::Blend: {
                EndBatch();
                TexUse = -1;
                int mode = static_cast<int>(DrawR[base + DrawSlot::BlendMode]);
                if (mode == Blending::Alpha) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                else if (mode == Blending::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else if (mode == Blending::ColourAdditive) glBlendFunc(GL_SRC_COLOR, GL_ONE);
                break;
            }
            default: break;
        }
    }
    EndBatch();
    glPopMatrix();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // F10 held at the last poll saves this frame. It is read just before the
    // swap: the same picture, but from the back buffer, whose contents are
    // defined until the swap (after it, drivers may leave anything there).
    if (Keyv[InputSlot::ScreenshotKey] == 1) Screenshot();
    const bool logged = FrameLogActive();
    if (logged) FrameSwapStartMs = FrameClockMs();
    glfwSwapInterval(1);
    glfwSwapBuffers(window);
    if (logged) FrameSwapEndMs = FrameClockMs();
    glfwPollEvents();
}
