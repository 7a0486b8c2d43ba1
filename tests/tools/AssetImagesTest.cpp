// The pictures the asset generator writes into Data/558: that each decodes,
// that the loader would cut it into the frames the game draws, and that those
// frames carry what the game expects of them.
#include <gtest/gtest.h>

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Advance width plus one of codes 32..126, as the text drawing spaces glyphs.
const int fontw[95] = {
    15, 5, 12, 19, 15, 22, 15, 5, 10, 10, 15, 15, 5, 15, 5, 15,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 5, 5, 15, 15, 15, 15,
    25, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 22, 15, 15,
    15, 15, 15, 15, 15, 15, 16, 22, 15, 15, 15, 10, 15, 10, 12, 16,
    5, 15, 15, 15, 15, 15, 15, 15, 15, 5, 10, 15, 5, 25, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 22, 15, 15, 15, 11, 5, 12, 25,
};

struct Image {
    unsigned w = 0, h = 0;
    std::vector<unsigned char> px;
    unsigned error = 1;
    const unsigned char* At(unsigned x, unsigned y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Image Load(const std::string& name) {
    Image im;
    im.error = lodepng::decode(im.px, im.w, im.h, std::string(QUELLOR_DATA_DIR) + "/" + name, LCT_RGBA, 8);
    return im;
}

// A view of frame k of a sheet cut into square cells in reading order, the
// way the loader walks the sheet.
struct Cell {
    const Image* im;
    unsigned x0, y0, c;
    const unsigned char* At(unsigned x, unsigned y) const { return im->At(x0 + x, y0 + y); }
    unsigned Opaque() const {
        unsigned n = 0;
        for (unsigned y = 0; y < c; y++)
            for (unsigned x = 0; x < c; x++) n += At(x, y)[3] > 0;
        return n;
    }
};

Cell Frame(const Image& im, unsigned cell, unsigned k) {
    unsigned cols = im.w / cell;
    return Cell{&im, (k % cols) * cell, (k / cols) * cell, cell};
}

// The texture side the loader packs a sheet into (cells padded by 8).
unsigned TextureSide(unsigned columns, unsigned cell) {
    unsigned t = std::max(64u, columns * (cell + 8));
    unsigned p2 = 64;
    while (p2 < t && p2 < 2048) p2 *= 2;
    return t <= 2048 ? p2 : t;
}

struct Sheet {
    const char* name;
    unsigned cell;
    unsigned w, h;   // exact picture size
    unsigned frames;  // frames the loader must find
};

// Every picture with the cell size the loader opens it with.
const Sheet kSheets[] = {
    {"entplain.png", 32, 512, 192, 96},
    {"VelkLogo.png", 32, 800, 800, 625},
    {"icons.png", 64, 256, 192, 12},
    {"particles.png", 32, 384, 384, 144},
    {"options.png", 32, 128, 96, 12},
    {"gfx.png", 32, 160, 160, 25},
};

TEST(AssetImages, SheetsDecodeAndCutIntoTheFramesTheLoaderExpects) {
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.name);
        Image im = Load(s.name);
        ASSERT_EQ(im.error, 0u) << lodepng_error_text(im.error);
        EXPECT_EQ(im.w, s.w);
        EXPECT_EQ(im.h, s.h);
        // Whole cells only: a remainder strip would be silently dropped.
        EXPECT_EQ(im.w % s.cell, 0u);
        EXPECT_EQ(im.h % s.cell, 0u);
        unsigned cols = im.w / s.cell, rows = im.h / s.cell;
        EXPECT_GT(im.w, s.cell) << "a sheet must be wider than its cell";
        EXPECT_EQ(cols * rows, s.frames);
        // The packed frames must fit the square power-of-two texture.
        unsigned p = s.cell + 8, t = TextureSide(cols, s.cell);
        EXPECT_LE(t, 2048u);
        unsigned perRow = t / p;
        EXPECT_LE((s.frames + perRow - 1) / perRow * p, t);
    }
}

TEST(AssetImages, SinglePicturesAreExactlyTheirCellWide) {
    struct Single { const char* name; unsigned side; } singles[] = {{"menu.png", 504}, {"logo.png", 1024}};
    for (const Single& s : singles) {
        SCOPED_TRACE(s.name);
        Image im = Load(s.name);
        ASSERT_EQ(im.error, 0u) << lodepng_error_text(im.error);
        EXPECT_EQ(im.w, s.side);
        EXPECT_EQ(im.h, s.side);
    }
}

TEST(AssetImages, NoOpaquePixelIsTakenForAColourKey) {
    // The loader turns near-magenta and near-cyan pixels transparent: any such
    // colour meant to be seen would vanish in the game.
    const char* names[] = {"entplain.png", "VelkLogo.png", "icons.png", "particles.png",
                           "options.png",  "menu.png",     "logo.png",  "gfx.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Image im = Load(name);
        ASSERT_EQ(im.error, 0u);
        unsigned keys = 0;
        for (size_t i = 0; i < im.px.size(); i += 4) {
            const unsigned char* p = &im.px[i];
            if (p[3] == 0) continue;
            bool magenta = p[0] > 250 && p[1] < 5 && p[2] > 250;
            bool cyan = p[0] < 5 && p[1] > 250 && p[2] > 250;
            keys += magenta || cyan;
        }
        EXPECT_EQ(keys, 0u);
    }
}

TEST(AssetImages, EveryFrameTheGameDrawsHasInk) {
    struct Use { const char* name; unsigned cell; std::vector<unsigned> frames; };
    std::vector<unsigned> particles(144);
    for (unsigned k = 0; k < 144; k++) particles[k] = k;
    const Use uses[] = {
        {"gfx.png", 32, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"icons.png", 64, {0, 1, 3, 4, 5, 8}},
        {"options.png", 32, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11}},
        {"particles.png", 32, particles},
    };
    for (const Use& u : uses) {
        Image im = Load(u.name);
        ASSERT_EQ(im.error, 0u) << u.name;
        for (unsigned k : u.frames) {
            // At least a small sprite's worth of pixels, not a stray speck.
            EXPECT_GE(Frame(im, u.cell, k).Opaque(), 8u) << u.name << " frame " << k;
        }
    }
}

TEST(AssetImages, TiledFramesAreOpaqueNeutralAndJoinWithoutSeams) {
    struct Tile { const char* name; unsigned cell, frame; } tiles[] = {{"gfx.png", 32, 12}, {"icons.png", 64, 8}};
    for (const Tile& t : tiles) {
        SCOPED_TRACE(t.name);
        Image im = Load(t.name);
        ASSERT_EQ(im.error, 0u);
        Cell c = Frame(im, t.cell, t.frame);
        // Gaps would show the cleared screen through the tiling; colour would
        // fight the hue tint laid over it.
        EXPECT_EQ(c.Opaque(), t.cell * t.cell);
        unsigned coloured = 0;
        for (unsigned y = 0; y < t.cell; y++)
            for (unsigned x = 0; x < t.cell; x++) {
                const unsigned char* p = c.At(x, y);
                coloured += p[0] != p[1] || p[1] != p[2];
            }
        EXPECT_EQ(coloured, 0u);
        // The step across the wrap-around edge is no larger than the steps
        // between neighbouring columns (rows) inside the tile.
        auto step = [&](unsigned a, unsigned b, bool columns) {
            double sum = 0;
            for (unsigned i = 0; i < t.cell; i++)
                sum += columns ? std::abs(c.At(a, i)[0] - c.At(b, i)[0]) : std::abs(c.At(i, a)[0] - c.At(i, b)[0]);
            return sum / t.cell;
        };
        for (bool columns : {true, false}) {
            double inner = 0;
            for (unsigned i = 0; i + 1 < t.cell; i++) inner = std::max(inner, step(i, i + 1, columns));
            EXPECT_LE(step(t.cell - 1, 0, columns), inner) << (columns ? "columns" : "rows");
        }
    }
}

TEST(AssetImages, ParticlesAreLightGreysForTheHueTint) {
    Image im = Load("particles.png");
    ASSERT_EQ(im.error, 0u);
    unsigned dark = 0, coloured = 0, ink = 0;
    for (size_t i = 0; i < im.px.size(); i += 4) {
        const unsigned char* p = &im.px[i];
        if (p[3] == 0) continue;
        ink++;
        dark += std::min({p[0], p[1], p[2]}) < 150;
        coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 8;
    }
    EXPECT_GT(ink, 0u);
    EXPECT_EQ(dark, 0u);
    EXPECT_EQ(coloured, 0u);
}

TEST(AssetImages, TheFiveGemsHaveDistinctColours) {
    Image im = Load("gfx.png");
    ASSERT_EQ(im.error, 0u);
    // Mean colour of the clearly coloured pixels of each gem.
    double mean[5][3] = {};
    for (unsigned g = 0; g < 5; g++) {
        Cell c = Frame(im, 32, 18 + g);
        double n = 0;
        for (unsigned y = 0; y < 32; y++)
            for (unsigned x = 0; x < 32; x++) {
                const unsigned char* p = c.At(x, y);
                int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                if (p[3] == 0 || spread < 60) continue;
                for (int k = 0; k < 3; k++) mean[g][k] += p[k];
                n++;
            }
        ASSERT_GT(n, 20) << "gem " << g << " has hardly any colour";
        for (int k = 0; k < 3; k++) mean[g][k] /= n;
    }
    for (unsigned a = 0; a < 5; a++)
        for (unsigned b = a + 1; b < 5; b++) {
            double d = std::sqrt(std::pow(mean[a][0] - mean[b][0], 2) + std::pow(mean[a][1] - mean[b][1], 2) +
                                 std::pow(mean[a][2] - mean[b][2], 2));
            EXPECT_GT(d, 60.0) << "gems " << a << " and " << b << " look alike";
        }
}

TEST(AssetImages, TitleLogoKeepsToItsShownBand) {
    Image im = Load("logo.png");
    ASSERT_EQ(im.error, 0u);
    ASSERT_EQ(im.h, 1024u);
    unsigned outside = 0, inside = 0;
    for (unsigned y = 0; y < im.h; y++)
        for (unsigned x = 0; x < im.w; x++) {
            bool ink = im.At(x, y)[3] > 0;
            if (y < 256 || y > 767) outside += ink;
            else inside += ink;
        }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(inside, 1024u * 512u / 20) << "the title should fill a fair part of the band";
}

TEST(AssetImages, FontGlyphsKeepInsideTheirAdvance) {
    Image im = Load("entplain.png");
    ASSERT_EQ(im.error, 0u);
    for (int code = 32; code <= 126; code++) {
        SCOPED_TRACE(std::string("character '") + char(code) + "'");
        int k = code - 32;
        Cell c = Frame(im, 32, unsigned(k));
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (c.At(unsigned(x), unsigned(y))[3]) {
                    left = std::min(left, x); right = std::max(right, x);
                    top = std::min(top, y); bottom = std::max(bottom, y);
                }
        if (code == ' ') {
            EXPECT_EQ(right, -1) << "the space must be blank";
            continue;
        }
        ASSERT_GE(right, 0) << "no glyph";
        int advance = fontw[k] - 1;
        // The pen puts the cell's left edge 2 pixels before the glyph's place;
        // ink must start there and end before the next glyph's ink.
        EXPECT_GE(left, 2);
        EXPECT_LE(left, 3);
        EXPECT_LE(right, advance - 1);
        bool alnum = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        if (alnum) {
            EXPECT_GE(right - left + 1, advance - 6) << "too narrow for its advance";
            EXPECT_GE(top, 4);
            EXPECT_LE(bottom, 28);
        }
    }
    // Capitals sit centred on the cell's middle line, where text puts its y.
    for (char ch : {'H', 'E', '0'}) {
        Cell c = Frame(im, 32, unsigned(ch - 32));
        int top = 32, bottom = -1;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if (c.At(unsigned(x), unsigned(y))[3]) { top = std::min(top, y); bottom = std::max(bottom, y); }
        EXPECT_NEAR((top + bottom + 1) / 2.0, 16.0, 1.0) << ch;
    }
}

}  // namespace
