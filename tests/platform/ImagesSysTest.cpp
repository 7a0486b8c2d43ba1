// Image slots and loading: transparent key colours, sheets packed into textures, edge fill, reloads and refused pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ImageFixtures.h"
#include "Images.h"
#include "LogRecorder.h"
#include "VelkSys.h"

namespace {

std::string LoadCapturing(int slot, const std::string& path, unsigned cell) {
    StartLog();
    ASys.GetPNG(slot, path.c_str(), cell);
    return TakeLog();
}

}  // namespace

TEST(ImageSlots, StartNotLoadedExceptScratchSlots) {
    for (int i = 0; i < ImageSlotCount; ++i) {
        const int expected = (i < 100 || i == 102) ? -1 : 0;
        EXPECT_EQ(ASys.iFrames[i], expected) << "slot " << i;
    }
    ASys.iFrames[5] = 3;
    ASys.iFrames[101] = 7;
    ASys.ResetImageSlots();
    EXPECT_EQ(ASys.iFrames[5], -1);
    EXPECT_EQ(ASys.iFrames[101], 0);
}

TEST(ImageKeys, MagentaAndCyanAreTransparentKeys) {
    struct Case {
        unsigned char r, g, b;
        bool key;
    } cases[] = {
        {255, 0, 255, true},  {251, 4, 251, true},  {250, 0, 255, false}, {255, 5, 255, false},
        {255, 0, 250, false}, {0, 255, 255, true},  {4, 251, 251, true},  {5, 255, 255, false},
        {0, 250, 255, false}, {255, 255, 255, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const unsigned char px[4] = {c.r, c.g, c.b, 255};
        EXPECT_EQ(IsKeyPixel(px), c.key) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(ImageSheet, TextureSideIsAtLeast64AndAPowerOfTwoUpTo2048) {
    struct Case {
        int columns, cell, side;
    } cases[] = {
        {1, 16, 64},  {1, 56, 64},    {2, 32, 128},   {8, 32, 512},    {3, 56, 256},
        {4, 8, 64},   {51, 32, 2048}, {26, 32, 2048}, {52, 32, 2080},  {64, 32, 2560},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetTextureSide(c.columns, c.cell), c.side) << c.columns << " x " << c.cell;
}

TEST(ImageSheet, Sheet256WithCell32PacksIntoA512Texture) {
    TempDir dir;
    ASSERT_TRUE(ColouredSheet(8, 8, 32).Save(dir / "sheet.png"));
    const std::string log = LoadCapturing(7, dir / "sheet.png", 32);

    EXPECT_NE(log.find("    Loaded Spritesheet of 64 x 32x32 sprites\n"), std::string::npos) << log;
    EXPECT_EQ(ASys.iFrames[7], 64);
    EXPECT_EQ(iSize[7], 512);
    EXPECT_EQ(iFramesW[7], 12);
    EXPECT_FLOAT_EQ(iFramesWz[7], 0.078125f);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[7], 0.05f);
    EXPECT_EQ(ASys.iFramesSquare[7], 32);
    ASSERT_EQ(Image[7].size(), size_t(512 * 512 * 4));
    ASSERT_EQ(ImageBlur[7].size(), size_t(512 * 512 * 4));

    // Frame 12 is the 13th cell in reading order (sheet column 4, row 1) and
    // starts the second texture row of padded cells.
    EXPECT_EQ(SlotPixel(7, 4, 44), CellColour(12));
    EXPECT_EQ(SlotPixel(7, 35, 75), CellColour(12));
    EXPECT_EQ(SlotPixel(7, 36, 44).a, 0);  // right border
    EXPECT_EQ(SlotPixel(7, 4, 43).a, 0);   // top border
    // Frame 11 is the last of the first texture row.
    EXPECT_EQ(SlotPixel(7, 11 * 40 + 4, 4), CellColour(11));
    EXPECT_EQ(SlotPixel(7, 11 * 40 + 35, 35), CellColour(11));
    // Frame 63 lands in texture row 5, column 3.
    EXPECT_EQ(SlotPixel(7, 3 * 40 + 4, 5 * 40 + 4), CellColour(63));
    // Beyond the last frame the texture stays empty.
    EXPECT_EQ(SlotPixel(7, 4 * 40 + 10, 5 * 40 + 10), (Rgba{0, 0, 0, 0}));
    // The blurred copy is only sized, fully transparent.
    for (unsigned char b : ImageBlur[7]) ASSERT_EQ(b, 0);
}

TEST(ImageSheet, BordersTakeTheEdgeColourButStayTransparent) {
    TempDir dir;
    ASSERT_TRUE(ColouredSheet(8, 8, 32).Save(dir / "sheet.png"));
    LoadCapturing(7, dir / "sheet.png", 32);
    const Rgba c0 = CellColour(0), c1 = CellColour(1);
    // Left of frame 0: only frame 0's pixels are opaque neighbours.
    EXPECT_EQ(SlotPixel(7, 3, 10), (Rgba{c0.r, c0.g, c0.b, 0}));
    // Two texels away from any sprite: no opaque neighbour, black.
    EXPECT_EQ(SlotPixel(7, 2, 10), (Rgba{0, 0, 0, 0}));
    // Between frames 0 and 1 the gap is 8 texels: each side takes its own frame.
    EXPECT_EQ(SlotPixel(7, 36, 10), (Rgba{c0.r, c0.g, c0.b, 0}));
    EXPECT_EQ(SlotPixel(7, 43, 10), (Rgba{c1.r, c1.g, c1.b, 0}));
    // Diagonal corner texel: one opaque neighbour.
    EXPECT_EQ(SlotPixel(7, 3, 3), (Rgba{c0.r, c0.g, c0.b, 0}));
}

TEST(ImageSheet, EdgeFillAveragesOpaqueNeighboursAndSkipsTheOuterEdge) {
    // 4 x 4 texture: two opaque texels next to transparent ones.
    std::vector<unsigned char> tex(4 * 4 * 4, 0);
    auto set = [&](int x, int y, Rgba c) {
        unsigned char* p = &tex[(y * 4 + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    auto at = [&](int x, int y) {
        unsigned char* p = &tex[(y * 4 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    set(0, 0, {100, 0, 50, 255});
    set(2, 2, {201, 30, 0, 9});
    set(3, 3, {7, 7, 7, 0});  // outer edge: never changed
    set(0, 3, {9, 9, 9, 0});
    EdgeFill(tex.data(), 4, 4, 4);
    EXPECT_EQ(at(1, 1), (Rgba{150, 15, 25, 0}));  // (100 + 201) / 2 whole
    EXPECT_EQ(at(2, 1), (Rgba{201, 30, 0, 0}));
    EXPECT_EQ(at(2, 2), (Rgba{201, 30, 0, 9}));   // opaque: untouched
    EXPECT_EQ(at(3, 3), (Rgba{7, 7, 7, 0}));
    EXPECT_EQ(at(0, 3), (Rgba{9, 9, 9, 0}));
}

TEST(ImageSheet, KeyColoursInASheetBecomeTransparent) {
    TempDir dir;
    Picture pic = ColouredSheet(2, 1, 32);
    pic.Set(10, 10, {255, 0, 255, 255});
    pic.Set(40, 5, {0, 255, 255, 255});
    ASSERT_TRUE(pic.Save(dir / "keys.png"));
    LoadCapturing(3, dir / "keys.png", 32);
    ASSERT_EQ(ASys.iFrames[3], 2);
    EXPECT_EQ(SlotPixel(3, 4 + 10, 4 + 10).a, 0);
    // Surrounded by frame 0's colour, the key texel takes that colour.
    const Rgba c0 = CellColour(0);
    EXPECT_EQ(SlotPixel(3, 14, 14), (Rgba{c0.r, c0.g, c0.b, 0}));
    EXPECT_EQ(SlotPixel(3, 40 + 4 + 8, 4 + 5).a, 0);
    EXPECT_EQ(SlotPixel(3, 40 + 4 + 9, 4 + 5), CellColour(1));
}

TEST(ImageSheet, TwoFramesIn64x32Use128Texture) {
    TempDir dir;
    ASSERT_TRUE(ColouredSheet(2, 1, 32).Save(dir / "pair.png"));
    LoadCapturing(9, dir / "pair.png", 32);
    EXPECT_EQ(ASys.iFrames[9], 2);
    EXPECT_EQ(iSize[9], 128);
    EXPECT_EQ(iFramesW[9], 3);
    EXPECT_FLOAT_EQ(iFramesWz[9], 0.3125f);
    EXPECT_EQ(SlotPixel(9, 44, 4), CellColour(1));
    EXPECT_EQ(SlotPixel(9, 75, 35), CellColour(1));
}

TEST(ImageSheet, RemainderStripIsIgnored) {
    TempDir dir;
    // 80 x 40 with cell 32: two columns and one row fit, the rest is cut.
    Picture pic = ColouredSheet(2, 1, 40);
    ASSERT_TRUE(pic.Save(dir / "odd.png"));
    LoadCapturing(9, dir / "odd.png", 32);
    EXPECT_EQ(ASys.iFrames[9], 2);  // 80 / 32 = 2 columns, 40 / 32 = 1 row
    EXPECT_EQ(SlotPixel(9, 4, 4), CellColour(0));
    // Second frame is sheet pixels 32..63: 32..39 from cell 0, 40..63 from cell 1.
    EXPECT_EQ(SlotPixel(9, 44, 4), CellColour(0));
    EXPECT_EQ(SlotPixel(9, 44 + 8, 4), CellColour(1));
}

TEST(ImageSingle, OneFrameKeepsPixelsAndKeysBecomeTransparentBlack) {
    TempDir dir;
    Picture pic(32, 48, {20, 40, 60, 255});
    pic.Set(1, 2, {255, 0, 255, 255});
    pic.Set(31, 31, {0, 255, 255, 128});
    pic.Set(5, 6, {1, 2, 3, 4});
    pic.Set(0, 40, {9, 9, 9, 255});  // below the top square: not used
    ASSERT_TRUE(pic.Save(dir / "one.png"));
    const std::string log = LoadCapturing(4, dir / "one.png", 32);
    EXPECT_NE(log.find("    Loaded 32x32 Image\n"), std::string::npos) << log;
    EXPECT_EQ(ASys.iFrames[4], 1);
    EXPECT_EQ(iSize[4], 32);
    EXPECT_EQ(iFramesW[4], 32);
    EXPECT_FLOAT_EQ(iFramesWz[4], 1.0f);
    EXPECT_EQ(ASys.iFramesSquare[4], 32);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[4], 0.04f);
    ASSERT_EQ(Image[4].size(), size_t(32 * 32 * 4));
    EXPECT_EQ(SlotPixel(4, 1, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(SlotPixel(4, 31, 31), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(SlotPixel(4, 5, 6), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(SlotPixel(4, 0, 0), (Rgba{20, 40, 60, 255}));
}

TEST(ImageSingle, PortraitLoadScalesByTheViewWidth) {
    TempDir dir;
    ASSERT_TRUE(Picture(32, 32, {1, 1, 1, 255}).Save(dir / "one.png"));
    ASSERT_TRUE(ColouredSheet(2, 1, 32).Save(dir / "pair.png"));
    LoadCapturing(1, dir / "one.png", 32);
    LoadCapturing(2, dir / "pair.png", 32);
    const float landOne = ASys.iSizeScaled[1], landPair = ASys.iSizeScaled[2];
    ASys.ViewWide = 512;
    LoadCapturing(1, dir / "one.png", 32);
    LoadCapturing(2, dir / "pair.png", 32);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[1] / landOne, 1.5625f);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[2] / landPair, 1.5625f);
}

TEST(ImageLoad, ReloadReplacesTextureAndNumbers) {
    TempDir dir;
    ASSERT_TRUE(ColouredSheet(8, 8, 32).Save(dir / "big.png"));
    ASSERT_TRUE(Picture(16, 16, {5, 6, 7, 255}).Save(dir / "small.png"));
    LoadCapturing(0, dir / "big.png", 32);
    LoadCapturing(0, dir / "small.png", 16);
    EXPECT_EQ(ASys.iFrames[0], 1);
    EXPECT_EQ(iSize[0], 16);
    EXPECT_EQ(Image[0].size(), size_t(16 * 16 * 4));
    EXPECT_EQ(SlotPixel(0, 15, 15), (Rgba{5, 6, 7, 255}));
}

TEST(ImageLoad, SlotOutsideZeroTo99IsReportedAndUntouched) {
    TempDir dir;
    ASSERT_TRUE(Picture(32, 32, {1, 1, 1, 255}).Save(dir / "one.png"));
    for (int slot : {-1, 100, 102, 104, 105}) {
        const int before = ASys.iFrames[slot >= 0 && slot < ImageSlotCount ? slot : 100];
        EXPECT_EQ(LoadCapturing(slot, dir / "one.png", 32), "Image number out of bounds") << slot;
        if (slot >= 0 && slot < ImageSlotCount) {
            EXPECT_EQ(ASys.iFrames[slot], before);
            EXPECT_EQ(iSize[slot], 0);
        }
    }
}

// Every refusal leaves the slot not loaded, even one that held an image, and
// logs a line; none of them may read or write outside the pictures.
TEST(ImageLoad, UnusablePicturesAreRefusedAndLeaveTheSlotNotLoaded) {
    TempDir dir;
    ASSERT_TRUE(Picture(32, 32, {1, 1, 1, 255}).Save(dir / "good.png"));
    ASSERT_TRUE(Picture(16, 32, {1, 1, 1, 255}).Save(dir / "narrow.png"));
    ASSERT_TRUE(Picture(32, 16, {1, 1, 1, 255}).Save(dir / "short.png"));
    ASSERT_TRUE(Picture(64, 16, {1, 1, 1, 255}).Save(dir / "flat.png"));
    ASSERT_TRUE(ColouredSheet(2, 8, 32).Save(dir / "tall.png"));      // 16 frames, 128 texture
    ASSERT_TRUE(ColouredSheet(64, 1, 32).Save(dir / "wide.png"));     // texture side 2560
    {
        std::ofstream(dir / "empty.png").close();
        std::ofstream(dir / "text.png") << "not a png at all";
        // A real PNG cut in half.
        std::vector<unsigned char> png;
        Picture big = ColouredSheet(4, 4, 32);
        ASSERT_EQ(lodepng::encode(png, big.px, big.w, big.h, LCT_RGBA, 8), 0u);
        std::ofstream cut(dir / "cut.png", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size() / 2));
        // The same PNG whose header claims 100000 x 70000 pixels (28 GB of
        // RGBA) with a correct CRC: refused from the header, nothing decoded.
        std::vector<unsigned char> huge = png;
        ASSERT_GT(huge.size(), 33u);  // signature and the whole header chunk
        const unsigned dims[2] = {100000, 70000};
        for (size_t d = 0; d < 2; ++d)
            for (size_t b = 0; b < 4; ++b) huge.at(16 + 4 * d + b) = (unsigned char)(dims[d] >> (24 - 8 * b));
        lodepng_chunk_generate_crc(huge.data() + 8);
        std::ofstream(dir / "huge.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    }
    struct Case {
        const char* file;
        unsigned cell;
        const char* log;
    } cases[] = {
        {"narrow.png", 32, "    Image refused: 16x32 is smaller than its 32x32 cell"},
        {"short.png", 32, "    Image refused: 32x16 is smaller than its 32x32 cell"},
        {"flat.png", 32, "    Image refused: 64x16 is smaller than its 32x32 cell"},
        {"tall.png", 32, "    Image refused: 16 frames of 32x32 do not fit a 128x128 texture"},
        {"wide.png", 32, "    Image refused: a sheet of 64 columns needs a 2560x2560 texture, above 2048"},
        {"good.png", 0, "    Image refused: cell size 0"},
        {"good.png", 5000, "    Image refused: cell size 5000"},
        {"empty.png", 32, "OMGERRORZ"},
        {"text.png", 32, "OMGERRORZ"},
        {"cut.png", 32, "OMGERRORZ"},
        {"missing.png", 32, "OMGERRORZ"},
        {"huge.png", 32, "    Image refused: 100000x70000 is larger than any slot takes"},
    };
    for (const Case& c : cases) {
        LoadCapturing(6, dir / "good.png", 32);
        ASSERT_EQ(ASys.iFrames[6], 1);
        const std::string log = LoadCapturing(6, dir / c.file, c.cell);
        EXPECT_EQ(ASys.iFrames[6], -1) << c.file;
        EXPECT_NE(log.find(std::string(c.log) + "\n"), std::string::npos) << c.file << ": " << log;
    }
}
