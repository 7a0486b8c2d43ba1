// The recording side of drawing, without a window: each call's record slots
// and the draw state it copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Images.h"
#include "LogRecorder.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

VelkCore Core;  // the recording API; small, but kept off the stack like the rest

// An 800 x 600 window as fitted by a render tick.
class Recording : public testing::Test {
protected:
    void SetUp() override {
        ViewScale = 0.0025f;
        rw2 = 400;
        rh2 = 300;
        ASys.TargetScale = 1;
        ASys.DrawTo = 0;
        Core.ResetDraw();
    }
    const double* Rec(int i) const { return &ASys.Draw[i * kRecord]; }
};

TEST_F(Recording, RectStoresCentreRelativeYDownSizes) {
    Core.Rect(100, 50, 20, 10);
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[0], 1);
    EXPECT_DOUBLE_EQ(r[1], -300);
    EXPECT_DOUBLE_EQ(r[2], -250);
    EXPECT_DOUBLE_EQ(r[3], 20);
    EXPECT_DOUBLE_EQ(r[4], -10);
    // The state copy: both colours white and opaque, no rotation, half
    // thickness 0.5, size factors 400 and -400 (1 / ViewScale).
    for (int s = 10; s <= 17; ++s) EXPECT_EQ(r[s], 255) << "slot " << s;
    EXPECT_EQ(r[18], 0);
    EXPECT_FLOAT_EQ(r[19], 0.5);
    EXPECT_FLOAT_EQ(r[21], 400);
    EXPECT_FLOAT_EQ(r[22], -400);
}

TEST_F(Recording, ShapeVariantsFollowRectLayout) {
    struct Case {
        const char* name;
        void (*draw)();
        int code;
        double x, y, w, h;
    } cases[] = {
        {"Rect square", [] { Core.Rect(10, 20, 6); }, 1, 10, 20, 6, 6},
        {"Plot", [] { Core.Plot(10, 20); }, 1, 10, 20, 1, 1},
        {"Rect_UL square", [] { Core.Rect_UL(10, 20, 6); }, 1, 13, 23, 6, 6},
        {"Rect_UL", [] { Core.Rect_UL(10, 20, 6, 4); }, 1, 13, 22, 6, 4},
        {"Oval", [] { Core.Oval(10, 20, 6, 4); }, 3, 10, 20, 6, 4},
        {"Oval radius", [] { Core.Oval(10, 20, 5); }, 3, 10, 20, 10, 10},
        {"Circle", [] { Core.Circle(10, 20, 5); }, 3, 10, 20, 10, 10},
        {"Oval_UL", [] { Core.Oval_UL(10, 20, 6, 4); }, 3, 13, 22, 6, 4},
        {"Circle_UL", [] { Core.Circle_UL(10, 20, 5); }, 3, 15, 25, 10, 10},
        {"Fan", [] { Core.Fan(10, 20, 5); }, 5, 10, 20, 10, 10},
    };
    for (const Case& c : cases) {
        ASys.DrawTo = 0;
        c.draw();
        ASSERT_EQ(ASys.DrawTo, 1) << c.name;
        const double* r = Rec(0);
        EXPECT_EQ(r[0], c.code) << c.name;
        EXPECT_DOUBLE_EQ(r[1], c.x - 400) << c.name;
        EXPECT_DOUBLE_EQ(r[2], c.y - 300) << c.name;
        EXPECT_NEAR(r[3], c.w, 1e-4) << c.name;
        EXPECT_NEAR(r[4], -c.h, 1e-4) << c.name;
    }
}

TEST_F(Recording, SizeScalesRecordedSizes) {
    Core.SetSize(2, 3);
    Core.Rect(0, 0, 10, 10);
    EXPECT_NEAR(Rec(0)[3], 20, 1e-4);
    EXPECT_NEAR(Rec(0)[4], -30, 1e-4);
}

TEST_F(Recording, ColoursClampAndInk) {
    Core.SetCol(300, -5, 128);
    const float* s = ASys.DrawSet;
    EXPECT_EQ(s[1], 255);
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[3], 128);
    EXPECT_EQ(s[5], 255);
    EXPECT_EQ(s[6], 0);
    EXPECT_EQ(s[7], 128);
    Core.Alpha(2);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(s[4], 255);
    Core.SetCol(1, 2, 3, -0.5f);
    EXPECT_EQ(s[0], 0);
    Core.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(s[4], 127.5f);

    struct { int n; float r, g, b; } inks[] = {
        {13, 255, 255, 0}, {-1, 255, 255, 255}, {-13, 255, 255, 255}, {0, 0, 0, 0},
        {10, 0, 0, 0},     {7, 180, 0, 255},    {8, 255, 0, 180},     {2, 255, 128, 0},
    };
    for (auto& k : inks) {
        Core.Alpha(0);
        Core.Ink(k.n);
        EXPECT_EQ(s[1], k.r) << "Ink " << k.n;
        EXPECT_EQ(s[2], k.g) << "Ink " << k.n;
        EXPECT_EQ(s[3], k.b) << "Ink " << k.n;
        EXPECT_EQ(s[0], 255) << "Ink sets alpha 1";
    }
}

TEST_F(Recording, GradientSetsTopAndBottom) {
    Core.SetGradient(10, 20, 30, 0.5f, 400, 50, 60, 1);
    const float* s = ASys.DrawSet;
    EXPECT_FLOAT_EQ(s[4], 127.5f);
    EXPECT_EQ(s[5], 10);
    EXPECT_EQ(s[6], 20);
    EXPECT_EQ(s[7], 30);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(s[1], 255);
    EXPECT_EQ(s[2], 50);
    EXPECT_EQ(s[3], 60);
}

TEST_F(Recording, Hsv2Rgb) {
    struct { double h, s, v; float r, g, b; } cases[] = {
        {0, 1, 1, 255, 0, 0},     {120, 1, 1, 0, 255, 0},   {360, 1, 1, 255, 0, 0},
        {240, 1, 1, 0, 0, 255},   {300, 1, 1, 255, 0, 255}, {30, 0, 0.5, 127.5f, 127.5f, 127.5f},
        {60, 1, 0.5, 127.5f, 127.5f, 0}, {720 + 180, 1, 1, 0, 255, 255},
    };
    for (auto& c : cases) {
        Core.Alpha(0);
        Core.HSV2RGB(c.h, c.s, c.v);
        EXPECT_NEAR(ASys.DrawSet[1], c.r, 1e-3) << "h " << c.h;
        EXPECT_NEAR(ASys.DrawSet[2], c.g, 1e-3) << "h " << c.h;
        EXPECT_NEAR(ASys.DrawSet[3], c.b, 1e-3) << "h " << c.h;
        EXPECT_EQ(ASys.DrawSet[0], 255);
    }
}

TEST_F(Recording, SetBlendRecordsOnlyChanges) {
    ASys.CurBlend = 0;
    Core.SetBlend(1);
    Core.SetBlend(1);
    ASSERT_EQ(ASys.DrawTo, 1);
    EXPECT_EQ(Rec(0)[0], 50);
    EXPECT_EQ(Rec(0)[1], 1);
    Core.SetBlend(2);
    ASSERT_EQ(ASys.DrawTo, 2);
    EXPECT_EQ(Rec(1)[1], 2);
    // The hand-over starts every frame in mode 1.
    Core.BufferGame();
    Core.SetBlend(1);
    EXPECT_EQ(ASys.DrawTo, 0);
    Core.SetBlend(3);
    EXPECT_EQ(ASys.DrawTo, 1);
}

TEST_F(Recording, StatisticsLineIsHandedOverOnlyInDebugMode) {
    const int savedFrames = ASys.iFrames[51], savedFont = ASys.FontImage;
    ASys.iFrames[51] = 96;  // a font is loaded: text records its glyphs
    ASys.FontImage = 51;
    ASys.ViewWide = 800;
    ASys.Ratio = 800.0f / 600;
    Core.UpdateCount = 59;  // shown as 60
    Core.RenderCount = 31;
    Core.PolyCountR = 12;
    auto handedOverText = [](double& firstY) {
        std::string text;
        firstY = 0;
        for (int i = 0; i < DrawToRT; ++i) {
            const double* r = &DrawR[i * kRecord];
            if (r[0] != 11 || r[28] != 51) continue;
            if (text.empty()) firstY = r[2];
            text += static_cast<char>(r[29] + 32);
        }
        return text;
    };
    double y = 0;
    Core.DebugMode = 1;
    Core.BufferGame();
    EXPECT_EQ(handedOverText(y), "Update 60fps - Render 31fps - Polys 12");
    EXPECT_NEAR(y, 600 - 8 - 300, 1e-3);  // 8 above the bottom, centre-relative
    // Before the first render pass nothing has measured the framebuffer
    // (Ratio 0): the line still sits 8 above the bottom of the window asked for.
    ASys.Ratio = 0;
    ASys.CanvasWidth = 800;
    ASys.CanvasHeight = 600;
    Core.PolyCountR = 12;
    Core.BufferGame();
    EXPECT_EQ(handedOverText(y), "Update 60fps - Render 31fps - Polys 12");
    EXPECT_NEAR(y, 600 - 8 - 300, 1e-3);
    ASys.Ratio = 800.0f / 600;
    Core.DebugMode = 0;
    Core.BufferGame();
    EXPECT_EQ(handedOverText(y), "");
    ASys.iFrames[51] = savedFrames;
    ASys.FontImage = savedFont;
}

// The first updates record before any render tick has measured the window:
// a full-screen gradient then already covers the 800 x 600 window the
// start-up opens, not a corner of it.
TEST_F(Recording, ScreenGradientCoversTheWindowBeforeTheFirstRender) {
    auto fresh = std::make_unique<VelkCore>();
    fresh->CLSGradient(40, 0, 80, 1, 80, 0, 40, 1);
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = Rec(0);
    EXPECT_DOUBLE_EQ(r[1], 0);  // centred on the screen's centre
    EXPECT_DOUBLE_EQ(r[2], 0);
    EXPECT_GE(r[3], 800);
    EXPECT_LE(r[4], -600);  // heights are recorded y-down
}

TEST_F(Recording, LineIsAQuadOfTheLineThickness) {
    Core.SetLineThickness(2);  // half thickness 1
    Core.Line(100, 100, 110, 100);
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[0], 2);
    // Heading 90 (right): p = 180 points down, m = 0 points up.
    const double want[8] = {100, 101, 110, 101, 110, 99, 100, 99};
    for (int i = 0; i < 8; ++i) {
        double base = (i % 2 == 0) ? 400 : 300;
        EXPECT_NEAR(r[1 + i], want[i] - base, 1e-3) << "slot " << 1 + i;
    }
}

TEST_F(Recording, LineThicknessHasAFloor) {
    Core.SetLineThickness(0);
    EXPECT_FLOAT_EQ(ASys.DrawSet[9], 0.025f);
    Core.Width(-3);
    EXPECT_FLOAT_EQ(ASys.DrawSet[9], 0.025f);
    Core.Thick(4);
    EXPECT_FLOAT_EQ(ASys.DrawSet[9], 2);
}

TEST_F(Recording, TriPointsAreRadiiFromTheCentre) {
    Core.Tri(400, 300, 10, 20);
    const double* r = Rec(0);
    EXPECT_EQ(r[0], 6);
    const double want[6] = {0, -20, 8.6603, 10, -8.6603, 10};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[1 + i], want[i], 1e-3) << "slot " << 1 + i;

    ASys.DrawTo = 0;
    Core.SetRot(90);  // first point to the right
    Core.Tri(400, 300, 10, 20);
    EXPECT_NEAR(Rec(0)[1], 10, 1e-3);
    EXPECT_NEAR(Rec(0)[2], 0, 1e-3);
}

TEST_F(Recording, TriFixMovesTheCentreAwayFromTheFirstPoint) {
    Core.Tri_Fix(400, 300, 10, 20, 1);
    const double* r = Rec(0);
    const double want[6] = {0, -10, 8.6603, 20, -8.6603, 20};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[1 + i], want[i], 1e-3) << "slot " << 1 + i;
}

TEST_F(Recording, QuadAndFullTriStorePointsRelativeToCentre) {
    Core.Quad(1, 2, 3, 4, 5, 6, 7, 8);
    Core.FullTri(400, 300, 410, 300, 400, 320);
    const double* q = Rec(0);
    EXPECT_EQ(q[0], 2);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(q[1 + i], (i + 1) - (i % 2 == 0 ? 400 : 300));
    const double* t = Rec(1);
    EXPECT_EQ(t[0], 6);
    const double want[6] = {0, 0, 10, 0, 0, 20};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[1 + i], want[i]);
}

TEST_F(Recording, ClearColourSetters) {
    const float* s = ASys.DrawSet;
    Core.CLS(300, 10, -1);
    EXPECT_EQ(s[21], 255);
    EXPECT_EQ(s[22], 10);
    EXPECT_EQ(s[23], 0);
    EXPECT_EQ(s[24], 255);
    EXPECT_EQ(s[27], 1);
    Core.FadeCLS(1, 2, 3, 0);
    EXPECT_EQ(s[21], 255) << "the shown colour moves only in the render pass";
    EXPECT_EQ(s[24], 1);
    EXPECT_EQ(s[26], 3);
    EXPECT_EQ(s[27], 0);
    EXPECT_EQ(ASys.DrawTo, 0);
}

TEST_F(Recording, ClsRotSwingsBetweenLoAndTwiceHiMinusLo) {
    for (float h = -720; h <= 720; h += 7.5f) {
        Core.SetCLSRot(h, 0, 50);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(ASys.DrawSet[21 + k], 0);
            EXPECT_LE(ASys.DrawSet[21 + k], 100);
            EXPECT_EQ(ASys.DrawSet[24 + k], ASys.DrawSet[21 + k]);
        }
    }
    Core.SetCLSRot(0, 0, 50);
    EXPECT_NEAR(ASys.DrawSet[21], 50, 1e-3);
    EXPECT_NEAR(ASys.DrawSet[22], 93.30, 1e-2);
    EXPECT_NEAR(ASys.DrawSet[23], 6.70, 1e-2);
    Core.SetCLSRot(90, 200, 300);  // lo and hi clamp to 200 and 255
    EXPECT_EQ(ASys.DrawSet[21], 255);
}

TEST_F(Recording, ClsGradientCoversTheScreenWithRoomToSpare) {
    Core.ScreenWide = 801;
    Core.ScreenHigh = 600;
    Core.CLSGradient(40, 0, 80, 1, 80, 0, 40, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[0], 1);
    EXPECT_DOUBLE_EQ(r[1], 0);  // 801 / 2 = 400, whole numbers
    EXPECT_DOUBLE_EQ(r[2], 0);
    EXPECT_NEAR(r[3], 1057, 1e-3);
    EXPECT_NEAR(r[4], -856, 1e-3);
    EXPECT_EQ(r[15], 40);  // top colour red
    EXPECT_EQ(r[11], 80);  // bottom colour red
}

TEST_F(Recording, ImageCommandsRecordOnlyLoadedSlots) {
    ASys.iFrames[3] = 4;
    ASys.iFrames[7] = -1;
    ASys.TargetScale = 1.5625f;
    Core.DrawImg(7, 10, 10);
    EXPECT_EQ(ASys.DrawTo, 0);
    for (int bad : {-1, 105, 100000}) Core.DrawImg(bad, 10, 10, 2);
    EXPECT_EQ(ASys.DrawTo, 0);

    Core.DrawImg(3, 410, 320, 2, 99.f);
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[0], 11);
    EXPECT_DOUBLE_EQ(r[1], 10);
    EXPECT_DOUBLE_EQ(r[2], 20);
    EXPECT_NEAR(r[3], 625, 1e-2);   // TargetScale x DrawSet 11
    EXPECT_NEAR(r[4], -625, 1e-2);
    EXPECT_EQ(r[28], 3);
    EXPECT_EQ(r[29], 2);

    Core.DrawBlur(3, 400, 300, 1);
    EXPECT_EQ(Rec(1)[0], 13);
    Core.QuadImg(3, 0, 0, 1, 0, 1, 1, 0, 1, 3);
    EXPECT_EQ(Rec(2)[0], 12);
    EXPECT_DOUBLE_EQ(Rec(2)[1], -400);
    EXPECT_EQ(Rec(2)[29], 3);

    StartLog();
    Core.DrawBlur(7, 0, 0);
    Core.QuadImg(500, 0, 0, 1, 0, 1, 1, 0, 1, 0);
    std::string log = TakeLog();
    EXPECT_NE(log.find("Missing Image 7"), std::string::npos);
    EXPECT_NE(log.find("Missing Image 500"), std::string::npos);
    EXPECT_EQ(ASys.DrawTo, 3);
}

TEST_F(Recording, HandOverCopiesAndResets) {
    Core.DebugMode = 0;
    Core.Rect(1, 2, 3, 4);
    Core.Oval(5, 6, 7, 8);
    ASys.PolyCount = 38;
    Core.BufferGame();
    EXPECT_EQ(DrawToRT, 2);
    EXPECT_EQ(DrawR[0], 1);
    EXPECT_EQ(DrawR[kRecord], 3);
    EXPECT_DOUBLE_EQ(DrawR[kRecord + 1], 5 - 400);
    EXPECT_EQ(ASys.DrawTo, 0);
    EXPECT_EQ(ASys.CurBlend, 1);
    EXPECT_EQ(Core.PolyCountR, 38);
}

TEST_F(Recording, AFullListDropsFurtherRecordsAndSaysSoOncePerFrame) {
    Core.DebugMode = 0;
    ASys.Draw[499999] = 12345;  // the last double, past the last whole record
    for (int i = 0; i < kDrawRecords + 5; ++i) Core.Rect(1, 1, 1, 1);
    Core.SetBlend(2);
    EXPECT_EQ(ASys.DrawTo, 16666);
    EXPECT_EQ(ASys.DrawDropped, 6);
    EXPECT_EQ(ASys.Draw[499999], 12345);
    StartLog();
    Core.BufferGame();
    std::string log = TakeLog();
    EXPECT_NE(log.find("Draw list full: 6 records dropped this frame"), std::string::npos) << log;
    EXPECT_EQ(DrawToRT, 16666);
    // The next frame starts with room again and nothing to report.
    Core.Rect(1, 1, 1, 1);
    StartLog();
    Core.BufferGame();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(DrawToRT, 1);
}

}  // namespace
