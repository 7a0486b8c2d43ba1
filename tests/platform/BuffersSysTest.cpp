// Image buffers in the platform: creating, filling and drawing lines into them, and screenshots.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "ImageFixtures.h"
#include "Images.h"
#include "LogRecorder.h"
#include "VelkSys.h"

namespace {

// Collects every (x, y) whose alpha byte is nonzero, scanning the slot as an iSize by iSize
// square. A pixel written with alpha 0 therefore counts as unpainted, which is why the line tests
// draw with alpha 40.
std::set<std::pair<int, int>> PaintedPixels(int slot) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < iSize[slot]; ++y)
        for (int x = 0; x < iSize[slot]; ++x)
            if (SlotPixel(slot, x, y).a != 0) out.insert({x, y});
    return out;
}

}  // namespace

// At side 1024 the slot holds one frame spanning the whole image, and iSizeScaled is the side over
// 800, here 1.28. The pixels are 1024 * 1024 * 4 RGBA bytes, all zero, and ImageBlur has the same
// size.
TEST(BufferCreate, GivesABlankSquareSingleFrameImage) {
    ASys.Buffer_Create(56, 1024);
    EXPECT_EQ(iSize[56], 1024);
    EXPECT_EQ(ASys.iFrames[56], 1);
    EXPECT_EQ(iFramesW[56], 1024);
    EXPECT_FLOAT_EQ(iFramesWz[56], 1.0f);
    EXPECT_EQ(ASys.iFramesSquare[56], 1024);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[56], 1024 / 800.0f);
    ASSERT_EQ(Image[56].size(), size_t(1024 * 1024 * 4));
    ASSERT_EQ(ImageBlur[56].size(), Image[56].size());
    for (unsigned char b : Image[56]) ASSERT_EQ(b, 0);

    // Creating again over painted pixels clears them.
    ASys.Buffer_Fill(56, 1, 2, 3, 4);
    // Recreating at side 64 replaces the 1024 buffer outright. The side changes and every byte
    // reads zero, including those Buffer_Fill had set to 1, 2, 3, 4.
    ASys.Buffer_Create(56, 64);
    EXPECT_EQ(iSize[56], 64);
    for (unsigned char b : Image[56]) ASSERT_EQ(b, 0);
}

TEST(BufferCreate, OnlySlotsZeroTo100AndSensibleSizes) {
    // Each of these slots is refused. Slot -1 only goes through the call, because the checks below
    // cannot index the tables with it.
    for (int slot : {-1, 101, 102, 104}) {
        ASys.Buffer_Create(slot, 64);
        if (slot >= 0) {
            EXPECT_EQ(iSize[slot], 0) << slot;
            EXPECT_TRUE(Image[slot].empty()) << slot;
        }
    }
    // Slot 100 is the highest one accepted.
    ASys.Buffer_Create(100, 64);
    EXPECT_EQ(iSize[100], 64);

    // Sizes 0, -8 and 8192 are all refused. Slot 3 keeps size 0 and frame count -1, and only the
    // two nonzero refusals are checked in the log.
    StartLog();
    ASys.Buffer_Create(3, 0);
    ASys.Buffer_Create(3, -8);
    ASys.Buffer_Create(3, 8192);
    const std::string log = TakeLog();
    EXPECT_EQ(iSize[3], 0);
    EXPECT_EQ(ASys.iFrames[3], -1);
    EXPECT_NE(log.find("Buffer size -8 refused"), std::string::npos) << log;
    EXPECT_NE(log.find("Buffer size 8192 refused"), std::string::npos) << log;
}

TEST(BufferFill, ClampsEachChannelAndSkipsUncreatedSlots) {
    ASys.Buffer_Create(5, 8);
    // Each channel is clamped to 0..255 on its own, so 300 becomes 255 and -4 becomes 0. The same
    // colour lands on every pixel, which the two opposite corners confirm.
    ASys.Buffer_Fill(5, 300, -4, 128, 255);
    EXPECT_EQ(SlotPixel(5, 0, 0), (Rgba{255, 0, 128, 255}));
    EXPECT_EQ(SlotPixel(5, 7, 7), (Rgba{255, 0, 128, 255}));
    // An all-zero colour is still written, not treated as a no-op.
    ASys.Buffer_Fill(5, 0, 0, 0, 0);
    EXPECT_EQ(SlotPixel(5, 3, 4), (Rgba{0, 0, 0, 0}));

    // A fill on a slot without pixels must not allocate any.
    ASys.Buffer_Fill(6, 1, 2, 3, 4);  // never created
    EXPECT_TRUE(Image[6].empty());
}

TEST(BufferLine, IsSampledAlongBothAxesWithoutTheEndPoint) {
    // Lines step along their longer axis and leave out the end point. In the steep case, y runs
    // 0..5 and x goes 0,0,0,1,1,1, so no row is skipped. Clipping keeps only the in-buffer
    // samples: from -5 to 2 paints columns 0 and 1, and from 6 to 12 paints 6 and 7 of the 8.
    struct Case {
        float x1, y1, x2, y2;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {3, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}}},           // either direction
        {1, 0, 1, 3, {{1, 0}, {1, 1}, {1, 2}}},           // vertical
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},           // diagonal
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}},  // steep: no gaps
        {0.5f, 1.5f, 3.5f, 1.5f, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {2, 2, 2, 2, {}},                                 // a point draws nothing
        {-5, 1, 2, 1, {{0, 1}, {1, 1}}},                  // cut at the left edge
        {6, 7, 12, 7, {{6, 7}, {7, 7}}},                  // cut at the right edge
        {-1e30f, 2, 1e30f, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
    };
    for (const Case& c : cases) {
        // Recreating slot 9 for each case wipes the previous case's pixels, so each expected set
        // stands alone.
        ASys.Buffer_Create(9, 8);
        ASys.Buffer_Line(9, c.x1, c.y1, c.x2, c.y2, 10, 20, 30, 40);
        EXPECT_EQ(PaintedPixels(9), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// The clamped colour (255, 7, 0, 128) replaces the fill as it is, alpha included, with no mixing.
// The end pixel (2, 0) keeps the fill colour.
TEST(BufferLine, WritesTheClampedColourWithoutBlending) {
    ASys.Buffer_Create(9, 8);
    ASys.Buffer_Fill(9, 200, 200, 200, 255);
    ASys.Buffer_Line(9, 0, 0, 2, 0, 300, 7, -1, 128);
    EXPECT_EQ(SlotPixel(9, 0, 0), (Rgba{255, 7, 0, 128}));
    EXPECT_EQ(SlotPixel(9, 1, 0), (Rgba{255, 7, 0, 128}));
    EXPECT_EQ(SlotPixel(9, 2, 0), (Rgba{200, 200, 200, 255}));
}

// The coordinates (2.7, 3.2) truncate to pixel (2, 3). White at alpha 128 over the zeroed pixel
// gives 128 in each channel, and alpha becomes 255.
TEST(BufferPlot, BlendsByAlphaAndMakesThePixelOpaque) {
    ASys.Buffer_Create(9, 8);
    ASys.Buffer_Plot(9, 2.7f, 3.2f, 255, 255, 255, 128);
    const Rgba p = SlotPixel(9, 2, 3);
    EXPECT_EQ(p, (Rgba{128, 128, 128, 255}));
    // Full alpha replaces, zero alpha keeps the colour but still sets alpha.
    ASys.Buffer_Plot(9, 0, 0, 10, 20, 30, 255);
    EXPECT_EQ(SlotPixel(9, 0, 0), (Rgba{10, 20, 30, 255}));
    // The colour stays black but alpha becomes 255, so this pixel counts as painted below.
    ASys.Buffer_Plot(9, 1, 0, 10, 20, 30, 0);
    EXPECT_EQ(SlotPixel(9, 1, 0), (Rgba{0, 0, 0, 255}));
    // Outside the buffer nothing happens.
    ASys.Buffer_Plot(9, -0.5f, 0, 255, 255, 255, 255);
    ASys.Buffer_Plot(9, 8, 0, 255, 255, 255, 255);
    // The three painted pixels are (2, 3), (0, 0) and (1, 0).
    EXPECT_EQ(PaintedPixels(9).size(), 3u);
}

TEST(BufferTile, CopiesASheetFrameKeepingTheDestinationUnderTransparentTexels) {
    TempDir dir;
    // A 64-pixel sheet of 3 x 3 frames; frame 8 has a transparent hole.
    Picture sheet = ColouredSheet(3, 3, 64);
    for (int y = 10; y < 20; ++y)
        for (int x = 30; x < 40; ++x) sheet.Set(unsigned(2 * 64 + x), unsigned(2 * 64 + y), {255, 0, 255, 255});
    ASSERT_TRUE(sheet.Save(dir / "tiles.png"));
    StartLog();
    // The sheet is loaded into slot 50 with 64-pixel frames, which gives 9 frames. The load's log
    // output is discarded.
    ASys.GetPNG(50, (dir / "tiles.png").c_str(), 64);
    TakeLog();
    ASSERT_EQ(ASys.iFrames[50], 9);

    ASys.Buffer_Create(56, 1024);
    ASys.Buffer_Fill(56, 1, 2, 3, 4);
    // Frame 8 drawn at (64, 128) covers destination columns 64..127 and rows 128..191. The checks
    // probe both corners and one pixel past each edge.
    ASys.Buffer_Tile(56, 50, 64, 128, 8);
    const Rgba bg{1, 2, 3, 4};
    EXPECT_EQ(SlotPixel(56, 64, 128), CellColour(8));
    EXPECT_EQ(SlotPixel(56, 127, 191), CellColour(8));
    EXPECT_EQ(SlotPixel(56, 63, 128), bg);
    EXPECT_EQ(SlotPixel(56, 128, 128), bg);
    EXPECT_EQ(SlotPixel(56, 64, 192), bg);
    // This is the hole's first texel: cell offset (30, 10) in the sheet maps to the same offset
    // from (64, 128).
    EXPECT_EQ(SlotPixel(56, 64 + 30, 128 + 10), bg);  // the hole
    EXPECT_EQ(SlotPixel(56, 64 + 39, 128 + 19), bg);
    // Column 40 of the cell is just right of the hole, so the frame colour shows again.
    EXPECT_EQ(SlotPixel(56, 64 + 40, 128 + 19), CellColour(8));
}

TEST(BufferTile, ClipsAtTheEdgesAndIgnoresBadFramesAndSlots) {
    TempDir dir;
    ASSERT_TRUE(ColouredSheet(2, 1, 16).Save(dir / "pair.png"));
    StartLog();
    ASys.GetPNG(50, (dir / "pair.png").c_str(), 16);
    TakeLog();
    ASys.Buffer_Create(56, 32);

    // The sheet is two 16-pixel frames side by side. Placed at (24, -8), frame 1 keeps its rows
    // 8..15 on destination rows 0..7. The 32-pixel side also cuts it to columns 24..31, which
    // leaves 8 x 8 = 64 painted pixels.
    ASys.Buffer_Tile(56, 50, 24.9f, -8, 1);  // truncated to 24; half off the top
    EXPECT_EQ(SlotPixel(56, 24, 0), CellColour(1));
    EXPECT_EQ(SlotPixel(56, 31, 7), CellColour(1));
    EXPECT_EQ(SlotPixel(56, 23, 0).a, 0);
    EXPECT_EQ(SlotPixel(56, 24, 8).a, 0);
    EXPECT_EQ(PaintedPixels(56).size(), 8u * 8u);

    ASys.Buffer_Create(56, 32);
    // Frame 2 is one past the last of the two frames.
    for (int frame : {-1, 2, 100}) ASys.Buffer_Tile(56, 50, 0, 0, frame);
    ASys.Buffer_Tile(56, 51, 0, 0, 0);  // source never loaded
    ASys.Buffer_Tile(57, 50, 0, 0, 0);  // destination never created
    ASys.Buffer_Tile(56, 50, 1e30f, -1e30f, 0);
    EXPECT_TRUE(PaintedPixels(56).empty());
    EXPECT_TRUE(Image[57].empty());
}

// A screenshot resizes slot 100's pixels to the framebuffer's shape; a buffer
// previously created there must not then be painted past its pixels.
TEST(BufferPaint, SkipsASlotWhosePixelsNoLongerMatchItsSide) {
    // iSize stays 1024, but the pixels become 800 * 600 * 4 bytes of 9, fewer than 1024 * 1024 *
    // 4. Fill, line, plot and tile into slot 100 must each leave every byte at 9. The line at y
    // 1000 is inside the recorded side but past row 599.
    ASys.Buffer_Create(100, 1024);
    Image[100].assign(800 * 600 * 4, 9);
    ASys.Buffer_Fill(100, 1, 1, 1, 1);
    ASys.Buffer_Line(100, 0, 1000, 1000, 1000, 1, 1, 1, 1);
    ASys.Buffer_Plot(100, 1000, 1000, 1, 1, 1, 1);
    ASys.Buffer_Create(56, 1024);
    ASys.Buffer_Tile(100, 56, 0, 0, 0);
    ASSERT_EQ(Image[100].size(), size_t(800 * 600 * 4));
    for (unsigned char b : Image[100]) ASSERT_EQ(b, 9);
}

// The side is the smallest power of two not below the width or the height, at least 64, or 0 when
// either exceeds 4096. For example, 1025 x 10 gives 2048 and 64 x 65 gives 128.
TEST(ScreenGrab, TextureSideIsTheSmallestPowerOfTwoFrom64To4096) {
    struct Case {
        int w, h, n;
    } cases[] = {
        {800, 600, 1024}, {1024, 768, 1024}, {1025, 10, 2048}, {10, 10, 64},   {64, 65, 128},
        {1920, 1080, 2048}, {4096, 2160, 4096}, {4097, 100, 0}, {100, 5000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GrabTextureSide(c.w, c.h), c.n) << c.w << "x" << c.h;
}

// In each case the offset is half the spare space, rounded up. For example, 1024 - 800 = 224 gives
// 112, and 64 - 63 = 1 gives 1.
TEST(ScreenGrab, ReadBackIsPlacedUprightAndCentred) {
    struct Case {
        int w, h, ox, oy;
    } cases[] = {{800, 600, 112, 212}, {1024, 768, 0, 128}, {63, 10, 1, 27}};
    for (const Case& c : cases) {
        const int n = GrabTextureSide(c.w, c.h);
        // The test sets slot 102 directly, because Buffer_Create refuses that slot.
        iSize[102] = n;
        Image[102].assign(size_t(n) * n * 4, 0);
        Image[101].assign(size_t(c.w) * c.h * 4, 0);
        // Read-back rows are from the bottom: mark its first row (the
        // picture's bottom) and its last row (the picture's top).
        auto mark = [&](int x, int row, Rgba v) {
            unsigned char* p = &Image[101][(size_t(row) * c.w + x) * 4];
            p[0] = v.r, p[1] = v.g, p[2] = v.b, p[3] = v.a;
        };
        // The read-back's last row must become the top row of the placed picture, so this mark is
        // expected at (ox, oy). Its alpha of 0 must come out as 255.
        mark(0, c.h - 1, {11, 12, 13, 0});
        mark(c.w - 1, 0, {21, 22, 23, 7});
        PlaceGrab(c.w, c.h);
        EXPECT_EQ(SlotPixel(102, c.ox, c.oy), (Rgba{11, 12, 13, 255})) << c.w;
        EXPECT_EQ(SlotPixel(102, c.ox + c.w - 1, c.oy + c.h - 1), (Rgba{21, 22, 23, 255})) << c.w;
        // An unmarked read-back pixel becomes opaque black, while pixels outside the placed area
        // stay fully transparent. Those outside pixels are checked only where there is a margin.
        EXPECT_EQ(SlotPixel(102, c.ox + 1, c.oy), (Rgba{0, 0, 0, 255})) << c.w;
        if (c.oy > 0) {
            EXPECT_EQ(SlotPixel(102, c.ox, c.oy - 1), (Rgba{0, 0, 0, 0})) << c.w;
        }
        if (c.ox > 0) {
            EXPECT_EQ(SlotPixel(102, c.ox - 1, c.oy), (Rgba{0, 0, 0, 0})) << c.w;
        }
    }
}

// A framebuffer side outside 1..4096 is refused before anything else. A valid size without a
// window is refused too. Both calls return 0, and slot 102 is left with no frames and no pixels.
TEST(ScreenGrab, RefusedWithoutAWindowOrForHugeFramebuffers) {
    struct Case {
        int w, h;
        const char* log;
    } cases[] = {
        {5000, 600, "Screen grab refused: framebuffer 5000x600 is outside 1 to 4096"},
        {800, 4097, "Screen grab refused: framebuffer 800x4097 is outside 1 to 4096"},
        {0, 600, "Screen grab refused: framebuffer 0x600 is outside 1 to 4096"},
        {800, 600, "Screen grab refused: no window to read from"},
    };
    for (const Case& c : cases) {
        ASys.CanvasWidth = c.w;
        ASys.CanvasHeight = c.h;
        StartLog();
        EXPECT_EQ(ASys.GrabBuffer(), 0);
        EXPECT_EQ(ASys.Screenshot(), 0);
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(ASys.iFrames[102], -1);
        EXPECT_TRUE(Image[102].empty());
    }
}

TEST(SavePNG, WritesTheSlotAndReadsBackTheSame) {
    TempDir dir;
    // This is a 3 x 2 RGBA picture with byte i set to i * 10, the largest being 230. It must
    // decode to the same bytes.
    Image[100].assign(3 * 2 * 4, 0);
    for (size_t i = 0; i < Image[100].size(); ++i) Image[100][i] = (unsigned char)(i * 10);
    StartLog();
    EXPECT_EQ(ASys.SavePNG((dir / "out.png").c_str(), 100, 3, 2), 1);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Saving Image - 3x2  to " + (dir / "out.png") + "\n"), std::string::npos) << log;
    std::vector<unsigned char> back;
    unsigned w = 0, h = 0;
    // lodepng::decode returns 0 on success, and this call asks it for 8-bit RGBA.
    ASSERT_EQ(lodepng::decode(back, w, h, dir / "out.png", LCT_RGBA, 8), 0u);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(back, Image[100]);
}

TEST(SavePNG, FailuresAreLoggedAndNothingIsWritten) {
    TempDir dir;
    // The slot holds 64 bytes, so 5 x 4, which needs 80, does not match. A 300-character file name
    // and a missing directory fail when the file is written. Every case must return 0 and leave no
    // file behind.
    Image[100].assign(4 * 4 * 4, 255);
    const std::string longPath = dir.path + "/" + std::string(300, 'n') + ".png";
    struct Case {
        std::string path;
        int slot;
        unsigned w, h;
        const char* log;
    } cases[] = {
        {dir / "no/such/dir/x.png", 100, 4, 4, "The image save didn't work.  All the images are unsaved!! "},
        {longPath, 100, 4, 4, "The image save didn't work.  All the images are unsaved!! "},
        {dir / "big.png", 100, 5, 4, "The image save didn't work: slot 100 holds no 5x4 picture"},
        {dir / "bad.png", 105, 4, 4, "The image save didn't work: slot 105 holds no 4x4 picture"},
        {dir / "neg.png", -1, 4, 4, "The image save didn't work: slot -1 holds no 4x4 picture"},
        {dir / "zero.png", 100, 0, 4, "The image save didn't work: slot 100 holds no 0x4 picture"},
    };
    for (const Case& c : cases) {
        StartLog();
        EXPECT_EQ(ASys.SavePNG(c.path.c_str(), c.slot, c.w, c.h), 0) << c.path;
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_NE(access(c.path.c_str(), F_OK), 0) << c.path;
    }
}
