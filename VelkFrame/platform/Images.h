// The image slot table: 105 numbered slots, each one square RGBA texture kept
// in main memory plus the numbers that say how it is cut into frames.
//
// The pixels here are the master copy: the renderer sends Image[slot]
// (iSize x iSize pixels) to a texture of its own when a batch first needs
// it, and again only after ImageChanged(slot) or in a new GL context, so the
// images survive any re-creation of the context. Pixel buffers and screen
// grabs use the same slots.
//
// Slots 0 to 99: images loaded from PNG files (also usable as buffers);
// 100: pixel buffer and screenshot scratch; 101: raw frame read-back;
// 102: the screen grab; 103, 104: spare. Only 0 to 99 and 102 are drawn.
//
// The frame count (iFrames), the display scale (iSizeScaled) and the cell
// size (iFramesSquare) are members of VelkSys (ASys); see VelkSys.h.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

constexpr int ImageSlotCount = 105;
constexpr int kLastImageSlot = 99;  // the last slot images are loaded into
constexpr int kGrabSlot = 102;      // the screen grab, drawn by DrawBuffer

// Sheet frames sit in padded cells of (cell + ImageCellPad) pixels, the frame
// ImageCellPad / 2 pixels in from the padded cell's top-left corner, so that
// linear filtering never pulls in a neighbouring frame.
constexpr int ImageCellPad = 8;

// The largest picture GetPNG decodes. A single frame is at most 4096 wide (its
// cell) and a sheet must fit a 2048 texture, so nothing wider can be
// installed; a single frame may be taller than its cell, but not beyond this.
constexpr unsigned kMaxPictureWide = 4096;
constexpr unsigned kMaxPictureHigh = 16384;

// Every write to a slot's pixels (Image or ImageBlur) must be announced with
// ImageChanged(slot), before or after it and before the next render pass;
// the renderer re-sends a slot's texture only when its count has moved.
void ImageChanged(int slot);
extern unsigned ImageVersion[ImageSlotCount];

// iSize x iSize x 4 bytes (red, green, blue, alpha), rows from the top.
extern std::vector<unsigned char> Image[ImageSlotCount];
// Memory that starts as zeros without being written: calloc hands large
// blocks over as fresh pages, which cost no resident memory until touched,
// and elements are left as they are instead of being zeroed once more.
template <class T>
struct ZeroedPages {
    using value_type = T;
    ZeroedPages() = default;
    template <class U>
    ZeroedPages(const ZeroedPages<U>&) {}
    T* allocate(std::size_t n) {
        void* p = std::calloc(n ? n : 1, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedPages<U>&) const { return true; }
    template <class U>
    bool operator!=(const ZeroedPages<U>&) const { return false; }
};
using BlurPixels = std::vector<unsigned char, ZeroedPages<unsigned char>>;

// Same size as Image; kept transparent (blurred drawing shows nothing). It
// is never drawn into, so its zeros stay untouched pages: the 2048-square
// logo's copy alone would otherwise hold 16 MB.
extern BlurPixels ImageBlur[ImageSlotCount];
// Frames per texture row (the cell size for a single-frame image).
extern int iFramesW[ImageSlotCount];
// Side of one (padded) frame cell in texture coordinates; 1 for one frame.
extern float iFramesWz[ImageSlotCount];
// Texture side in pixels; 0 for a slot that never held pixels.
extern int iSize[ImageSlotCount];

// ---- Loading steps, shared by GetPNG and the tests ----

// Magenta (r > 250, g < 5, b > 250) or cyan (r < 5, g > 250, b > 250).
bool IsKeyPixel(const unsigned char* px);
// Side of the square texture for a sheet `columns` cells wide: at least 64,
// rounded up to a power of two up to 2048, left as it is above that.
int SheetTextureSide(int columns, int cell);
// Gives every transparent texel (away from the texture's outer edge) the
// average colour of its opaque 3 x 3 neighbours, or black; alpha stays 0.
// Texels at x >= usedW or y >= usedH must all be (0, 0, 0, 0) (so that only
// the used corner needs visiting); pass the side for both to visit all.
void EdgeFill(unsigned char* tex, int side, int usedW, int usedH);
// Installs decoded RGBA pixels (w x h) into slot 0 to 99 as one frame or as a
// sheet of cell x cell frames. Returns 1 when loaded; 0 when refused (logged;
// the slot is left not loaded).
int InstallImage(int slot, const unsigned char* rgba, unsigned w, unsigned h, unsigned cell,
                 float viewWide);

// ---- Read-back steps (BuffersSys.cpp) ----

// Side of the screen-grab texture for a w x h framebuffer: the smallest power
// of two from 64 to 4096 that holds both; 0 when none does.
int GrabTextureSide(int w, int h);
// Copies the read-back in slot 101 (w x h, rows from the bottom) upright and
// centred into slot 102, which must already have GrabTextureSide's size.
void PlaceGrab(int w, int h);
// Copies the read-back in slot 101 upright into slot 100 (both w x h).
void FlipReadBack(int w, int h);
