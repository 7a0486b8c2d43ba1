// The score server's page assets as the generator writes them: complete,
// the same on every run, and in colours that read well together.
#include <gtest/gtest.h>

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FileBytes.h"

namespace {

// Every file a --web run must write; each test reads them back from its own temporary folder.
const char* kWebFiles[] = {"palette.css", "glyphs.css", "glyphs.png", "gem-1.png",
                           "gem-2.png",   "gem-3.png",  "gem-4.png",  "gem-5.png"};


// Relative luminance of a "#rrggbb" string: each two-digit channel after the leading character is
// scaled to 0..1, linearised from sRGB (straight division up to 0.03928, the 2.4 power curve
// above), then weighted most towards green, so "#ffffff" gives 1 and "#000000" gives 0.
double Luminance(const std::string& hex) {
    double rgb[3];
    for (int i = 0; i < 3; ++i) {
        double c = std::strtol(hex.substr(1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0;
        rgb[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

double Contrast(const std::string& a, const std::string& b) {
    double la = Luminance(a), lb = Luminance(b);
    // Adding 0.05 to both sides keeps the ratio finite for black, and taking max over min makes
    // argument order irrelevant; it runs from 1 for equal colours to 21 for white on black (1.05 /
    // 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each test gets a fresh mkdtemp folder with the assets generated into its "web" subfolder; a
// fatal failure in SetUp stops the test before its body runs.
class WebAssetsRun : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/quellor-web-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(std::system((AssetgenProgram() + " --web " + dir + "/web >/dev/null").c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
};

}  // namespace

TEST_F(WebAssetsRun, EveryFileIsWrittenAndMatchesTheBuildsByteForByte) {
    for (const char* name : kWebFiles) {
        SCOPED_TRACE(name);
        bool ok1, ok2;
        std::string fresh = ReadBytes(dir + "/web/" + name, &ok1);
        std::string built = ReadBytes(std::string(QUELLOR_BUILD_DIR) + "/quellor-web/" + name, &ok2);
        ASSERT_TRUE(ok1);
        ASSERT_TRUE(ok2);
        EXPECT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == built);
    }
    // A folder cannot be created below /proc, so the generator must end with a non-zero exit
    // status.
    EXPECT_NE(std::system((AssetgenProgram() + " --web /proc/no-such-place/web 2>/dev/null").c_str()), 0);
}

// The text and background pairs of the pages, each at least 4.5:1 (WCAG AA
// for normal text).
TEST_F(WebAssetsRun, PageColourPairsPassAAContrast) {
    bool ok;
    std::string css = ReadBytes(dir + "/web/palette.css", &ok);
    ASSERT_TRUE(ok);
    std::map<char, std::string> pal;
    // Entries are read at fixed offsets, assuming the form "--pal-w:#rrggbb": the letter right
    // after the six-character prefix, then seven characters from just past the colon; searching
    // again from at + 1 moves past the current match.
    for (size_t at = css.find("--pal-"); at != std::string::npos; at = css.find("--pal-", at + 1))
        pal[css[at + 6]] = css.substr(at + 8, 7);
    // A letter defined twice would overwrite its map entry and lower this count.
    ASSERT_EQ(pal.size(), 27u) << css;
    struct Pair {
        char text, background;
        const char* where;
    } pairs[] = {
        {'w', 'k', "page text"},       {'w', 'd', "table text"},      {'w', 'D', "striped rows"},
        {'g', 'k', "footer"},          {'g', 'd', "dates and notes"}, {'g', 'D', "dates on stripes"},
        {'Y', 'd', "table headings"},  {'c', 'k', "links outside"},   {'c', 'd', "links in panels"},
        {'Y', 'k', "links in focus"},  {'Y', 'd', "links in focus in panels"},
        {'Y', 'V', "a found row"},     {'w', 'b', "the find button"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.where);
        // Checked with count first, because operator[] on a missing letter would insert an empty
        // string that Luminance cannot parse.
        ASSERT_EQ(pal.count(p.text) + pal.count(p.background), 2u);
        EXPECT_GE(Contrast(pal[p.text], pal[p.background]), 4.5) << pal[p.text] << " on " << pal[p.background];
    }
}

TEST_F(WebAssetsRun, GlyphSheetAndGemsArePixelPictures) {
    bool ok;
    std::string css = ReadBytes(dir + "/web/glyphs.css", &ok);
    ASSERT_TRUE(ok);
    for (int code = 32; code <= 126; ++code)
        EXPECT_NE(css.find(".px .c" + std::to_string(code) + "{"), std::string::npos) << code;
    EXPECT_NE(css.find("image-rendering:pixelated"), std::string::npos);

    std::vector<unsigned char> px;
    unsigned w = 0, h = 0;
    ASSERT_EQ(lodepng::decode(px, w, h, dir + "/web/glyphs.png"), 0u);
    ASSERT_EQ(w, 192u);
    ASSERT_EQ(h, 60u);
    // 'A' (code 65: column 1, row 2 of 12 x 10 cells) has ink; the space none.
    auto inked = [&](int code) {
        // For 'A', 65 - 32 = 33 gives cx = 12 and cy = 20; byte 3 of each four-byte pixel is its
        // alpha.
        int cx = (code - 32) % 16 * 12, cy = (code - 32) / 16 * 10, n = 0;
        for (int y = cy; y < cy + 10; ++y)
            for (int x = cx; x < cx + 12; ++x) n += px[(y * w + x) * 4 + 3] > 0;
        return n;
    };
    EXPECT_GT(inked('A'), 15);
    EXPECT_EQ(inked(' '), 0);

    for (int gem = 1; gem <= 5; ++gem) {
        SCOPED_TRACE(gem);
        ASSERT_EQ(lodepng::decode(px, w, h, dir + "/web/gem-" + std::to_string(gem) + ".png"), 0u);
        ASSERT_EQ(w, 16u);
        ASSERT_EQ(h, 16u);
        int opaque = 0;
        // Only fully opaque pixels count; a gem needs more than 60 of its 256.
        for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 255;
        EXPECT_GT(opaque, 60);
        EXPECT_EQ(px[3], 0);  // the corner is see-through
    }
}
