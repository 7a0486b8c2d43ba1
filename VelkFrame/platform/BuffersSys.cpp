// Pixel buffers: image slots painted in main memory, plus the framebuffer
// read-backs (screen grab and screenshots) that land in slots 100 to 102.
#include <GLFW/glfw3.h>
#include <lodepng.h>

#include <cmath>
#include <cstring>

#include "Images.h"
#include "VelkSys.h"

namespace {

unsigned char Channel(float v) {
    if (!(v > 0)) return 0;  // also catches NaN
    if (v > 255) return 255;
    return (unsigned char)v;
}

// A slot that can be painted: in the table, with a side, and with pixels for
// the whole square. The last check matters for slot 100, whose pixel vector a
// screenshot resizes to the framebuffer's shape without touching its side.
bool Paintable(int slot) {
    if (slot < 0 || slot >= ImageSlotCount || iSize[slot] <= 0) return false;
    return Image[slot].size() >= size_t(iSize[slot]) * size_t(iSize[slot]) * 4;
}

void PutPixel(int slot, double x, double y, const unsigned char* rgba) {
    const int n = iSize[slot];
    if (!(x >= 0 && x < n && y >= 0 && y < n)) return;
    std::memcpy(&Image[slot][(size_t(y) * n + size_t(x)) * 4], rgba, 4);
}

// glReadPixels needs a current context; without one it would crash.
bool CanReadBack(int w, int h, const char* what) {
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        ASys.Debuglog(ASys.fstrSys("%s refused: framebuffer %ix%i is outside 1 to 4096", what, w, h));
        return false;
    }
    if (!glfwGetCurrentContext()) {
        ASys.Debuglog(ASys.fstrSys("%s refused: no window to read from", what));
        return false;
    }
    return true;
}

}  // namespace

void VelkSys::Buffer_Create(int slot, int n) {
    if (slot < 0 || slot > 100) return;
    if (n < 1 || n > 4096) {
        Debuglog(fstrSys("Buffer size %i refused", n));
        return;
    }
    const size_t bytes = size_t(n) * n * 4;
    ImageChanged(slot);
    Image[slot].assign(bytes, 0);
    ImageBlur[slot] = BlurPixels(bytes);
    iFrames[slot] = 1;
    iFramesW[slot] = n;
    iFramesWz[slot] = 1;
    iSize[slot] = n;
    iFramesSquare[slot] = n;
    iSizeScaled[slot] = n / ViewWide;
    Buffer_Fill(slot, 0, 0, 0, 0);
}

void VelkSys::Buffer_Fill(int slot, int r, int g, int b, int a) {
    if (!Paintable(slot)) return;
    ImageChanged(slot);
    const unsigned char px[4] = {Channel(float(r)), Channel(float(g)), Channel(float(b)), Channel(float(a))};
    unsigned char* p = Image[slot].data();
    const size_t count = size_t(iSize[slot]) * iSize[slot];
    for (size_t i = 0; i < count; ++i, p += 4) std::memcpy(p, px, 4);
}

void VelkSys::Buffer_Line(int slot, float x1, float y1, float x2, float y2, float r, float g, float b,
                          float a) {
    if (!Paintable(slot)) return;
    ImageChanged(slot);
    const unsigned char px[4] = {Channel(r), Channel(g), Channel(b), Channel(a)};
    const float n = float(iSize[slot]);
    // Sampled once along x and once along y, so that no slope leaves gaps.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x2 > x1) {
        // Only whole x from trunc(x1) below x2 are visited; the ones outside
        // the buffer would write nothing, so the walk starts and ends at its
        // edges (this also keeps huge coordinates from looping for ever).
        float x = std::trunc(x1);
        if (x < 0) x = 0;
        const float end = x2 < n ? x2 : n;
        for (; x < end; x += 1) {
            PutPixel(slot, std::floor(x), std::floor((x - x1) * (y2 - y1) / (x2 - x1) + y1), px);
        }
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y2 > y1) {
        float y = std::trunc(y1);
        if (y < 0) y = 0;
        const float end = y2 < n ? y2 : n;
        for (; y < end; y += 1) {
            PutPixel(slot, std::floor((y - y1) * (x2 - x1) / (y2 - y1) + x1), std::floor(y), px);
        }
    }
}

void VelkSys::Buffer_Plot(int slot, float x, float y, float r, float g, float b, float a) {
    if (!Paintable(slot)) return;
    ImageChanged(slot);
    const int n = iSize[slot];
    const double fx = std::floor(x), fy = std::floor(y);
    if (!(fx >= 0 && fx < n && fy >= 0 && fy < n)) return;
    unsigned char* px = &Image[slot][(size_t(fy) * n + size_t(fx)) * 4];
    const float cr = Channel(r), cg = Channel(g), cb = Channel(b), ca = Channel(a);
    const float in[3] = {cr, cg, cb};
    for (int k = 0; k < 3; ++k) {
        const float old = px[k];
        px[k] = Channel(old - (old - in[k]) / 255.0f * ca);
    }
    px[3] = 255;
}

void VelkSys::Buffer_Tile(int dest, int src, float x, float y, int frame) {
    if (!Paintable(dest) || !Paintable(src)) return;
    if (frame < 0 || frame >= iFrames[src] || iFramesW[src] < 1) return;
    ImageChanged(dest);
    const int c = iFramesSquare[src], p = c + ImageCellPad, w = iFramesW[src];
    const int sn = iSize[src], dn = iSize[dest];
    const long sx0 = long(p) * (frame % w) + 4, sy0 = long(p) * (frame / w) + 4;
    const unsigned char* s = Image[src].data();
    unsigned char* d = Image[dest].data();
    for (int j = 0; j < c; ++j) {
        const long sy = sy0 + j;
        const double dyf = std::trunc(double(y) + j);
        if (sy < 0 || sy >= sn || !(dyf >= 0 && dyf < dn)) continue;
        const size_t dy = size_t(dyf);
        for (int i = 0; i < c; ++i) {
            const long sx = sx0 + i;
            const double dxf = std::trunc(double(x) + i);
            if (sx < 0 || sx >= sn || !(dxf >= 0 && dxf < dn)) continue;
            const unsigned char* sp = s + (size_t(sy) * sn + size_t(sx)) * 4;
            if (sp[3] == 0) continue;  // transparent texels leave the buffer as it was
            std::memcpy(d + (dy * dn + size_t(dxf)) * 4, sp, 4);
        }
    }
}

int GrabTextureSide(int w, int h) {
    const int m = w > h ? w : h;
    for (int n = 64; n <= 4096; n *= 2) {
        if (n >= m) return n;
    }
    return 0;
}

void PlaceGrab(int w, int h) {
    // Slot 101 holds the read-back, rows from the bottom; slot 102 gets the
    // picture upright and centred in its square texture, fully opaque.
    const int n = GrabTextureSide(w, h);
    const int ox = n / 2 - w / 2, oy = n / 2 - h / 2;
    ImageChanged(kGrabSlot);
    const unsigned char* src = Image[101].data();
    unsigned char* dst = Image[kGrabSlot].data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = src + size_t(h - 1 - y) * w * 4;
        unsigned char* d = dst + (size_t(oy + y) * n + ox) * 4;
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
}

void FlipReadBack(int w, int h) {
    // Slot 101 (rows from the bottom) into slot 100, rows from the top.
    ImageChanged(100);
    const unsigned char* src = Image[101].data();
    unsigned char* dst = Image[100].data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = src + size_t(h - 1 - y) * w * 4;
        unsigned char* d = dst + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
}

int VelkSys::GrabBuffer() {
    const int w = CanvasWidth, h = CanvasHeight;
    if (!CanReadBack(w, h, "Screen grab")) return 0;
    const int n = GrabTextureSide(w, h);
    iFrames[kGrabSlot] = 1;
    ImageChanged(101);
    ImageChanged(kGrabSlot);
    Image[101].resize(size_t(w) * h * 4);
    Image[kGrabSlot].assign(size_t(n) * n * 4, 0);
    // The renderer uploads the blurred copy at the slot's side too.
    ImageBlur[kGrabSlot] = BlurPixels(size_t(n) * n * 4);
    iFramesW[kGrabSlot] = n;
    iFramesWz[kGrabSlot] = 1;
    iSize[kGrabSlot] = n;
    iSizeScaled[kGrabSlot] = float(n) / float(w);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Image[101].data());
    PlaceGrab(w, h);
    return 1;
}

int VelkSys::ScreenToBuffer() {
    const int w = CanvasWidth, h = CanvasHeight;
    if (!CanReadBack(w, h, "Screenshot")) return 0;
    ImageChanged(100);
    ImageChanged(101);
    Image[100].resize(size_t(w) * h * 4);
    Image[101].resize(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Image[101].data());
    FlipReadBack(w, h);
    return 1;
}

int VelkSys::Screenshot() {
    if (!ScreenToBuffer()) return 0;
    if (ScreenshotName[0] == 0) {
        Debuglog("Screenshot refused: no file name");
        return 0;
    }
    MakePlayerDir_Sys();  // screenshots go with the player's other files
    return SavePNG(ScreenshotName, 100, unsigned(CanvasWidth), unsigned(CanvasHeight));
}

int VelkSys::SavePNG(const char* path, int slot, unsigned w, unsigned h) {
    Debuglog(fstrSys("Saving Image - %ix%i  to %s", int(w), int(h), path ? path : ""));
    if (!path || slot < 0 || slot >= ImageSlotCount || w == 0 || h == 0 ||
        Image[slot].size() < size_t(w) * h * 4) {
        Debuglog(fstrSys("The image save didn't work: slot %i holds no %ux%u picture", slot, w, h));
        return 0;
    }
    const unsigned error = lodepng::encode(path, Image[slot].data(), w, h, LCT_RGBA, 8);
    if (error) {
        Debuglog(fstrSys("The image save didn't work.  All the images are unsaved!! %i", int(error)));
        return 0;
    }
    return 1;
}
