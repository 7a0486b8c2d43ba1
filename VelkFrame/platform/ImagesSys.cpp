// The image slots' pixels: PNG decoding, colour keys, sheet packing into
// padded textures, and the version each slot's pixels carry.
#include "Images.h"

#include <lodepng.h>

#include <cstdio>
#include <cstring>

#include "VelkSys.h"

std::vector<unsigned char> Image[ImageSlotCount];
BlurPixels ImageBlur[ImageSlotCount];
unsigned ImageVersion[ImageSlotCount] = {};

void ImageChanged(int slot) {
    if (slot >= 0 && slot < ImageSlotCount) ++ImageVersion[slot];
}
int iFramesW[ImageSlotCount] = {};
float iFramesWz[ImageSlotCount] = {};
int iSize[ImageSlotCount] = {};

void VelkSys::ResetImageSlots() {
    for (int i = 0; i < ImageSlotCount; ++i) iFrames[i] = (i < 100 || i == 102) ? -1 : 0;
}

bool IsKeyPixel(const unsigned char* px) {
    // Magenta and cyan mark transparency in the artwork.
    if (px[0] > 250 && px[1] < 5 && px[2] > 250) return true;
    if (px[0] < 5 && px[1] > 250 && px[2] > 250) return true;
    return false;
}

int SheetTextureSide(int columns, int cell) {
    int t = columns * (cell + ImageCellPad);
    if (t < 64) t = 64;
    // Round up to the next power of two; sides above 2048 are left alone
    // (InstallImage refuses them).
    for (int pow2 = 64; pow2 <= 2048; pow2 *= 2) {
        if (t <= pow2) return pow2;
    }
    return t;
}

void EdgeFill(unsigned char* tex, int t, int usedW, int usedH) {
    // Transparent texels next to a sprite take the average colour of their
    // opaque neighbours, so linear filtering at a frame's edge blends towards
    // the sprite's own colour instead of towards black. Only opaque texels are
    // averaged and only transparent ones change, so the visiting order does
    // not matter.
    // Texels right of usedW or below usedH are (0, 0, 0, 0) with no opaque
    // neighbour: the fill would leave them as they are, so they are skipped.
    const int endX = usedW + 1 < t - 1 ? usedW + 1 : t - 1;
    const int endY = usedH + 1 < t - 1 ? usedH + 1 : t - 1;
    if (endX < 2 || endY < 2) return;
    const size_t stride = size_t(t) * 4;
    // Sums of the 3 x 3 neighbourhood are built from column sums of three
    // rows (red, green, blue, count of opaque texels), then three columns:
    // far fewer loads than visiting nine neighbours per texel.
    std::vector<int> col(size_t(endX + 1) * 4);
    for (int y = 1; y < endY; ++y) {
        const unsigned char* up = tex + size_t(y - 1) * stride;
        const unsigned char* mid = up + stride;
        const unsigned char* down = mid + stride;
        for (int x = 0; x <= endX; ++x) {
            int* v = &col[size_t(x) * 4];
            v[0] = v[1] = v[2] = v[3] = 0;
            for (const unsigned char* q : {up + x * 4, mid + x * 4, down + x * 4}) {
                const int on = q[3] != 0;
                v[0] += q[0] * on;
                v[1] += q[1] * on;
                v[2] += q[2] * on;
                v[3] += on;
            }
        }
        unsigned char* row = tex + size_t(y) * stride;
        for (int x = 1; x < endX; ++x) {
            unsigned char* px = row + size_t(x) * 4;
            if (px[3] != 0) continue;
            const int* a = &col[size_t(x - 1) * 4];
            const int n = a[3] + a[7] + a[11];
            if (n) {
                px[0] = (unsigned char)((a[0] + a[4] + a[8]) / n);
                px[1] = (unsigned char)((a[1] + a[5] + a[9]) / n);
                px[2] = (unsigned char)((a[2] + a[6] + a[10]) / n);
            } else {
                px[0] = px[1] = px[2] = 0;
            }
        }
    }
}

int InstallImage(int slot, const unsigned char* rgba, unsigned w, unsigned h, unsigned cell,
                 float viewWide) {
    VelkSys& sys = ASys;
    if (slot < 0 || slot > 99) return 0;
    sys.iFrames[slot] = -1;
    ImageChanged(slot);
    // The checks below keep every copy inside both the picture and the
    // texture; a refused image leaves the slot not loaded.
    if (cell < 1 || cell > 4096) {
        sys.Debuglog(sys.fstrSys("    Image refused: cell size %u", cell));
        return 0;
    }
    const int c = int(cell);
    if (w < cell || h < cell) {
        sys.Debuglog(sys.fstrSys("    Image refused: %ux%u is smaller than its %ix%i cell", w, h, c, c));
        return 0;
    }

    if (w == cell) {
        // One frame: the top c x c square, key colours made transparent.
        const size_t bytes = size_t(c) * c * 4;
        Image[slot].assign(bytes, 0);
        ImageBlur[slot] = BlurPixels(bytes);
        unsigned char* tex = Image[slot].data();
        for (int y = 0; y < c; ++y) {
            const unsigned char* src = rgba + size_t(y) * w * 4;
            unsigned char* dst = tex + size_t(y) * c * 4;
            for (int x = 0; x < c; ++x, src += 4, dst += 4) {
                if (IsKeyPixel(src)) continue;  // already (0, 0, 0, 0)
                std::memcpy(dst, src, 4);
            }
        }
        sys.Debuglog(sys.fstrSys("    Loaded %ix%i Image", c, c));
        sys.iFrames[slot] = 1;
        iFramesW[slot] = c;
        iFramesWz[slot] = 1;
        iSize[slot] = c;
        sys.iFramesSquare[slot] = c;
        sys.iSizeScaled[slot] = c / viewWide;
        return 1;
    }

    // A sheet: every cell re-packed into a padded cell of a square
    // power-of-two texture, in reading order.
    const int p = c + ImageCellPad;
    const int columns = int(w / cell), rows = int(h / cell);
    const int frames = columns * rows;
    const int t = SheetTextureSide(columns, c);
    if (t > 2048) {
        sys.Debuglog(sys.fstrSys("    Image refused: a sheet of %i columns needs a %ix%i texture, above 2048",
                                 columns, t, t));
        return 0;
    }
    const int perRow = t / p;
    const int rowsNeeded = (frames + perRow - 1) / perRow;
    if (rowsNeeded * p > t) {
        sys.Debuglog(sys.fstrSys("    Image refused: %i frames of %ix%i do not fit a %ix%i texture", frames, c,
                                 c, t, t));
        return 0;
    }
    sys.Debuglog(sys.fstrSys("    Loaded Spritesheet of %i x %ix%i sprites", frames, c, c));

    const size_t bytes = size_t(t) * t * 4;
    Image[slot].assign(bytes, 0);
    ImageBlur[slot] = BlurPixels(bytes);
    unsigned char* tex = Image[slot].data();
    const size_t texStride = size_t(t) * 4, srcStride = size_t(w) * 4;
    int ox = 0, oy = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            for (int y = 0; y < c; ++y) {
                const unsigned char* src = rgba + size_t(j * c + y) * srcStride + size_t(i) * c * 4;
                unsigned char* dst = tex + size_t(oy + 4 + y) * texStride + size_t(ox + 4) * 4;
                std::memcpy(dst, src, size_t(c) * 4);
                for (int x = 0; x < c; ++x) {
                    if (IsKeyPixel(dst + x * 4)) dst[x * 4 + 3] = 0;
                }
            }
            ox += p;
            if (ox + p > t) {
                ox = 0;
                oy += p;
            }
        }
    }
    // Everything copied lies within perRow padded cells across and
    // rowsNeeded down; the rest of the texture is still all zeros.
    EdgeFill(tex, t, perRow * p, rowsNeeded * p);

    sys.iFrames[slot] = frames;
    iFramesW[slot] = perRow;
    iFramesWz[slot] = float(p) / float(t);
    iSize[slot] = t;
    sys.iFramesSquare[slot] = c;
    sys.iSizeScaled[slot] = p / viewWide;
    return 1;
}

void VelkSys::GetPNG(int slot, const char* path, unsigned cell) {
    if (slot < 0 || slot > 99) {
        LogWrite("Image number out of bounds");
        return;
    }
    iFrames[slot] = -1;
    std::vector<unsigned char> file;
    std::vector<unsigned char> pixels;
    unsigned w = 0, h = 0;
    lodepng::State header;
    unsigned error = path ? lodepng::load_file(file, path) : 1;
    if (!error) error = lodepng_inspect(&w, &h, &header, file.data(), file.size());
    // The size comes from the file's header, before any pixel is decoded: a
    // damaged or hostile header can claim a picture of gigabytes. Nothing
    // wider than the largest texture can be installed anyway, and no real
    // picture of ours is taller than a few cells.
    if (!error && (w > kMaxPictureWide || h > kMaxPictureHigh)) {
        Debuglog(fstrSys("    Image refused: %ux%u is larger than any slot takes", w, h));
        return;
    }
    if (!error) error = lodepng::decode(pixels, w, h, file, LCT_RGBA, 8);
    if (error || w == 0 || h == 0 || pixels.size() < size_t(w) * h * 4) {
        Debuglog("OMGERRORZ");
        // Say which file and why, so that a missing or broken data folder
        // is plain from the log.
        Debuglog(fstrSys("    Cannot use %s: %s", path ? path : "(no path)",
                         error ? lodepng_error_text(error) : "empty picture"));
        return;
    }
    InstallImage(slot, pixels.data(), w, h, cell, ViewWide);
}
