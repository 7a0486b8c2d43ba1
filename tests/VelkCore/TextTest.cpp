// Text drawing: widths, alignment, rotation and the glyphs it records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// A second object of its own, shared by this file's tests. The fixture resets its draw state
// before each test.
VelkCore TextCore;  // kept off the stack like the other framework objects

// Positions are given in screen pixels with the origin at the top-left, after Glyphs adds the
// half-screen offsets back.
struct Glyph {
    double x, y;  // virtual pixels
    int frame;
};

// An 800 x 600 virtual screen with the font in slot 51, state reset.
class TextDraw : public testing::Test {
protected:
    VelkCore& core = TextCore;
    // A ViewScale of 0.0025 is 1/400, half of the 800-pixel view width. iFrames[51] set to 96
    // marks the font image as present, and setting DrawTo to 0 empties the record buffer.
    void SetUp() override {
        ViewScale = 0.0025f;
        rw2 = 400;
        rh2 = 300;
        ASys.ViewWide = 800;
        ASys.TargetScale = 1;
        ASys.iFrames[51] = 96;
        ASys.FontImage = 51;
        ASys.DrawTo = 0;
        core.ResetDraw();
    }
    // Each record is kRecord doubles with X and Y measured from the screen centre. Adding 400 and
    // 300 turns them into screen pixels. Every record must be an image draw from slot 51.
    std::vector<Glyph> Glyphs() const {
        std::vector<Glyph> out;
        for (int i = 0; i < ASys.DrawTo; ++i) {
            const double* r = &ASys.Draw[i * kRecord];
            EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Image);
            EXPECT_EQ(r[DrawSlot::Image], 51);
            out.push_back({r[DrawSlot::X] + 400, r[DrawSlot::Y] + 300, int(r[DrawSlot::Frame])});
        }
        return out;
    }
};

void ExpectGlyphs(const std::vector<Glyph>& got, const std::vector<Glyph>& want, const char* what) {
    // ASSERT stops the check here, so a short list is never indexed past its end.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " glyph " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " glyph " << i;
        EXPECT_EQ(got[i].frame, want[i].frame) << what << " glyph " << i;
    }
}

}  // namespace

TEST_F(TextDraw, StringWidthSumsTableAdvancesAtTheCurrentSize) {
    EXPECT_FLOAT_EQ(core.StringWidth("Hi!"), 22);
    EXPECT_FLOAT_EQ(core.StringWidth(std::string("Hi!")), 22);
    EXPECT_FLOAT_EQ(core.StringWidth(""), 0);
    // '\n' and '\t' add nothing, so only A (14) and B (14) count toward the 28.
    EXPECT_FLOAT_EQ(core.StringWidth("A\nB\t"), 28);     // control characters count 0
    EXPECT_FLOAT_EQ(core.StringWidth("A\xC3\xA9"), 14);  // bytes 128 to 255 count 0
    EXPECT_FLOAT_EQ(core.StringWidth("@W m"), 24 + 21 + 14 + 24);
    EXPECT_FLOAT_EQ(core.StringWidth('A'), 14);
    EXPECT_FLOAT_EQ(core.CharWidth('!'), 4);
    EXPECT_FLOAT_EQ(core.CharWidth('\n'), 0);
    EXPECT_FLOAT_EQ(core.CharWidth(char(0xE9)), 0);
    core.SetSize(2);
    EXPECT_FLOAT_EQ(core.StringWidth("Hi!"), 44);
    EXPECT_FLOAT_EQ(core.CharWidth('A'), 28);
    // 22 × 0.5 = 11, and the vertical factor of 3 is ignored.
    core.SetSize(0.5f, 3);  // only the horizontal factor counts
    EXPECT_FLOAT_EQ(core.StringWidth("Hi!"), 11);
}

TEST_F(TextDraw, AdvanceTableMatchesTheFont) {
    const std::string printable =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    const int plusOne[] = {15, 5,  12, 19, 15, 22, 15, 5,  10, 10, 15, 15, 5,  15, 5,  15, 16, 16, 16,
                           16, 16, 16, 16, 16, 16, 16, 5,  5,  15, 15, 15, 15, 25, 15, 15, 15, 15, 15,
                           15, 15, 15, 15, 15, 15, 15, 22, 15, 15, 15, 15, 15, 15, 15, 15, 16, 22, 15,
                           15, 15, 10, 15, 10, 12, 16, 5,  15, 15, 15, 15, 15, 15, 15, 15, 5,  10, 15,
                           5,  25, 15, 15, 15, 15, 15, 15, 15, 15, 15, 22, 15, 15, 15, 11, 5,  12, 25};
    ASSERT_EQ(printable.size(), 95u);
    for (size_t i = 0; i < printable.size(); ++i) {
        // fontw holds each printable character's advance plus one, in ASCII order from the space,
        // and CharWidth subtracts the one. Entries 95 to 131 are all zero.
        EXPECT_EQ(VelkCore::fontw[i], plusOne[i]) << "'" << printable[i] << "'";
        EXPECT_FLOAT_EQ(core.CharWidth(printable[i]), float(plusOne[i] - 1)) << "'" << printable[i] << "'";
    }
    for (int i = 95; i < 132; ++i) EXPECT_EQ(VelkCore::fontw[i], 0) << i;
}

TEST_F(TextDraw, StringGlyphPlacement) {
    struct Case {
        const char* what;
        const char* text;
        float align, size, rot;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"left", "AB", 0, 1, 0, {{114, 50, 33}, {128, 50, 34}}},
        {"centred", "AB", 1, 1, 0, {{100, 50, 33}, {114, 50, 34}}},
        {"right", "AB", 2, 1, 0, {{86, 50, 33}, {100, 50, 34}}},
        {"size 2", "AB", 0, 2, 0, {{128, 50, 33}, {156, 50, 34}}},
        {"rotated 90", "AB", 0, 1, 90, {{100, 64, 33}, {100, 78, 34}}},
        {"rotated 90 centred", "AB", 1, 1, 90, {{100, 50, 33}, {100, 64, 34}}},
        {"rotated 180", "AB", 0, 1, 180, {{86, 50, 33}, {72, 50, 34}}},
        {"control character", "A\nB", 0, 1, 0, {{114, 50, 33}, {128, 50, -22}, {128, 50, 34}}},
        {"high byte", "\xE9!", 0, 1, 0, {{114, 50, -55}, {114, 50, 1}}},
        {"narrow glyphs", "i!i", 0, 1, 0, {{114, 50, 73}, {118, 50, 1}, {122, 50, 73}}},
        {"empty", "", 0, 1, 0, {}},
    };
    // Each glyph sits 14×size pixels past a pen, and the pen moves on by the character's width.
    // Frames are the character code minus 32, so 'A' is 33. The pen starts at x − align × width/2.
    // For "AB" (width 28), centred, it starts at 86, so A lands at 100. Rotation turns the pen's
    // direction: down the screen at 90 degrees and leftward at 180. A zero-width byte still
    // records a glyph: '\n' gets frame -22, and the signed byte 0xE9 gets frame -55.
    for (const Case& c : cases) {
        ASys.DrawTo = 0;
        core.ResetDraw();
        core.SetSize(c.size);
        core.SetRot(c.rot);
        core.Text(100, 50, c.text, c.align);
        ExpectGlyphs(Glyphs(), c.glyphs, c.what);
    }
}

TEST_F(TextDraw, StopsAtTheFirstZeroByteAndTakesStdStrings) {
    core.Text(100, 50, std::string("AB\0CD", 5));
    ExpectGlyphs(Glyphs(), {{114, 50, 33}, {128, 50, 34}}, "embedded zero");
    ASys.DrawTo = 0;
    core.Text(100, 50, std::string("AB"), 1, 99);  // the extra argument changes nothing
    ExpectGlyphs(Glyphs(), {{100, 50, 33}, {114, 50, 34}}, "std::string");
}

TEST_F(TextDraw, SingleCharacterPlacement) {
    struct Case {
        const char* what;
        char c;
        bool useDefault;
        float align, size, rot;
        Glyph glyph;
    } cases[] = {
        {"default align is 1", 'A', true, 0, 1, 0, {92.5, 50, 33}},
        {"align 0", 'A', false, 0, 1, 0, {107, 50, 33}},
        {"align 2", 'A', false, 2, 1, 0, {78, 50, 33}},
        // The alignment width is not scaled by the size; the half space is.
        {"size 2 align 0", 'A', false, 0, 2, 0, {114, 50, 33}},
        {"size 2 align 1", 'A', false, 1, 2, 0, {99.5, 50, 33}},
        {"rotated 90", 'A', false, 0, 1, 90, {100, 57, 33}},
        {"control character", '\n', false, 1, 1, 0, {107, 50, -22}},
    };
    // For 'A', each unit of align moves the glyph 14.5 pixels left at both sizes, while the offset
    // is 7 at size 1 and 14 at size 2. The control character gets no alignment shift.
    for (const Case& c : cases) {
        ASys.DrawTo = 0;
        core.ResetDraw();
        core.SetSize(c.size);
        core.SetRot(c.rot);
        if (c.useDefault)
            core.Text(100, 50, c.c);
        else
            core.Text(100, 50, c.c, c.align);
        ExpectGlyphs(Glyphs(), {c.glyph}, c.what);
    }
}

TEST_F(TextDraw, GlyphsCarryTheDrawStateAndSize) {
    core.SetCol(10, 20, 30, 0.5f);
    core.SetSize(2);
    core.Text(100, 50, "A");
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = ASys.Draw;
    EXPECT_DOUBLE_EQ(r[DrawSlot::W], 800);  // TargetScale x size factor / ViewScale
    EXPECT_DOUBLE_EQ(r[DrawSlot::H], -800);
    EXPECT_DOUBLE_EQ(r[DrawSlot::BottomR], 10);
    EXPECT_DOUBLE_EQ(r[DrawSlot::BottomG], 20);
    EXPECT_DOUBLE_EQ(r[DrawSlot::BottomB], 30);
    // The alpha of 0.5 is stored on a 0–255 scale as 127.5, with the colour values passed through
    // as given.
    EXPECT_DOUBLE_EQ(r[DrawSlot::BottomA], 127.5);
}

TEST_F(TextDraw, UnloadedFontRecordsNothingButWidthsStillCount) {
    // -1 frames marks the font as not loaded, so nothing is recorded, while widths still come from
    // the table.
    ASys.iFrames[51] = -1;
    core.Text(100, 50, "AB");
    core.Text(100, 50, 'A');
    EXPECT_EQ(ASys.DrawTo, 0);
    EXPECT_FLOAT_EQ(core.StringWidth("AB"), 28);
}
