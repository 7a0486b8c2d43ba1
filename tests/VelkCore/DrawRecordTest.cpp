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
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Rect);
    EXPECT_DOUBLE_EQ(r[DrawSlot::X], -300);
    EXPECT_DOUBLE_EQ(r[DrawSlot::Y], -250);
    EXPECT_DOUBLE_EQ(r[DrawSlot::W], 20);
    EXPECT_DOUBLE_EQ(r[DrawSlot::H], -10);
    // The state copy: both colours white and opaque, no rotation, half
    // thickness 0.5, size factors 400 and -400 (1 / ViewScale).
    for (int s = DrawSlot::BottomA; s <= DrawSlot::TopB; ++s) EXPECT_EQ(r[s], 255) << "slot " << s;
    EXPECT_EQ(r[DrawSlot::Rotation], 0);
    EXPECT_FLOAT_EQ(r[DrawSlot::StateCopy + DrawState::HalfThickness], 0.5);
    EXPECT_FLOAT_EQ(r[DrawSlot::StateCopy + DrawState::SizeX], 400);
    EXPECT_FLOAT_EQ(r[DrawSlot::StateCopy + DrawState::SizeY], -400);
}

TEST_F(Recording, ShapeVariantsFollowRectLayout) {
    struct Case {
        const char* name;
        void (*draw)();
        int code;
        double x, y, w, h;
    } cases[] = {
        {"Rect square", [] { Core.Rect(10, 20, 6); }, DrawCmd::Rect, 10, 20, 6, 6},
        {"Plot", [] { Core.Plot(10, 20); }, DrawCmd::Rect, 10, 20, 1, 1},
        {"Rect_UL square", [] { Core.Rect_UL(10, 20, 6); }, DrawCmd::Rect, 13, 23, 6, 6},
        {"Rect_UL", [] { Core.Rect_UL(10, 20, 6, 4); }, DrawCmd::Rect, 13, 22, 6, 4},
        {"Oval", [] { Core.Oval(10, 20, 6, 4); }, DrawCmd::Oval, 10, 20, 6, 4},
        {"Oval radius", [] { Core.Oval(10, 20, 5); }, DrawCmd::Oval, 10, 20, 10, 10},
        {"Circle", [] { Core.Circle(10, 20, 5); }, DrawCmd::Oval, 10, 20, 10, 10},
        {"Oval_UL", [] { Core.Oval_UL(10, 20, 6, 4); }, DrawCmd::Oval, 13, 22, 6, 4},
        {"Circle_UL", [] { Core.Circle_UL(10, 20, 5); }, DrawCmd::Oval, 15, 25, 10, 10},
        {"Fan", [] { Core.Fan(10, 20, 5); }, DrawCmd::Fan, 10, 20, 10, 10},
    };
    for (const Case& c : cases) {
        ASys.DrawTo = 0;
        c.draw();
        ASSERT_EQ(ASys.DrawTo, 1) << c.name;
        const double* r = Rec(0);
        EXPECT_EQ(r[DrawSlot::Code], c.code) << c.name;
        EXPECT_DOUBLE_EQ(r[DrawSlot::X], c.x - 400) << c.name;
        EXPECT_DOUBLE_EQ(r[DrawSlot::Y], c.y - 300) << c.name;
        EXPECT_NEAR(r[DrawSlot::W], c.w, 1e-4) << c.name;
        EXPECT_NEAR(r[DrawSlot::H], -c.h, 1e-4) << c.name;
    }
}

TEST_F(Recording, SizeScalesRecordedSizes) {
    Core.SetSize(2, 3);
    Core.Rect(0, 0, 10, 10);
    EXPECT_NEAR(Rec(0)[DrawSlot::W], 20, 1e-4);
    EXPECT_NEAR(Rec(0)[DrawSlot::H], -30, 1e-4);
}

TEST_F(Recording, ColoursClampAndInk) {
    Core.SetCol(300, -5, 128);
    const float* s = ASys.DrawSet;
    EXPECT_EQ(s[DrawState::BottomR], 255);
    EXPECT_EQ(s[DrawState::BottomG], 0);
    EXPECT_EQ(s[DrawState::BottomB], 128);
    EXPECT_EQ(s[DrawState::TopR], 255);
    EXPECT_EQ(s[DrawState::TopG], 0);
    EXPECT_EQ(s[DrawState::TopB], 128);
    Core.Alpha(2);
    EXPECT_EQ(s[DrawState::BottomA], 255);
    EXPECT_EQ(s[DrawState::TopA], 255);
    Core.SetCol(1, 2, 3, -0.5f);
    EXPECT_EQ(s[DrawState::BottomA], 0);
    Core.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(s[DrawState::TopA], 127.5f);

    struct { int n; float r, g, b; } inks[] = {
        {13, 255, 255, 0}, {-1, 255, 255, 255}, {-13, 255, 255, 255}, {0, 0, 0, 0},
        {10, 0, 0, 0},     {7, 180, 0, 255},    {8, 255, 0, 180},     {2, 255, 128, 0},
    };
    for (auto& k : inks) {
        Core.Alpha(0);
        Core.Ink(k.n);
        EXPECT_EQ(s[DrawState::BottomR], k.r) << "Ink " << k.n;
        EXPECT_EQ(s[DrawState::BottomG], k.g) << "Ink " << k.n;
        EXPECT_EQ(s[DrawState::BottomB], k.b) << "Ink " << k.n;
        EXPECT_EQ(s[DrawState::BottomA], 255) << "Ink sets alpha 1";
    }
}

TEST_F(Recording, GradientSetsTopAndBottom) {
    Core.SetGradient(10, 20, 30, 0.5f, 400, 50, 60, 1);
    const float* s = ASys.DrawSet;
    EXPECT_FLOAT_EQ(s[DrawState::TopA], 127.5f);
    EXPECT_EQ(s[DrawState::TopR], 10);
    EXPECT_EQ(s[DrawState::TopG], 20);
    EXPECT_EQ(s[DrawState::TopB], 30);
    EXPECT_EQ(s[DrawState::BottomA], 255);
    EXPECT_EQ(s[DrawState::BottomR], 255);
    EXPECT_EQ(s[DrawState::BottomG], 50);
    EXPECT_EQ(s[DrawState::BottomB], 60);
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
        EXPECT_NEAR(ASys.DrawSet[DrawState::BottomR], c.r, 1e-3) << "h " << c.h;
        EXPECT_NEAR(ASys.DrawSet[DrawState::BottomG], c.g, 1e-3) << "h " << c.h;
        EXPECT_NEAR(ASys.DrawSet[DrawState::BottomB], c.b, 1e-3) << "h " << c.h;
        EXPECT_EQ(ASys.DrawSet[DrawState::BottomA], 255);
    }
}

TEST_F(Recording, SetBlendRecordsOnlyChanges) {
    ASys.CurBlend = 0;
    Core.SetBlend(Blending::Alpha);
    Core.SetBlend(Blending::Alpha);
    ASSERT_EQ(ASys.DrawTo, 1);
    EXPECT_EQ(Rec(0)[DrawSlot::Code], DrawCmd::Blend);
    EXPECT_EQ(Rec(0)[DrawSlot::BlendMode], Blending::Alpha);
    Core.SetBlend(Blending::Additive);
    ASSERT_EQ(ASys.DrawTo, 2);
    EXPECT_EQ(Rec(1)[DrawSlot::BlendMode], Blending::Additive);
    // The hand-over starts every frame in mode Alpha.
    Core.BufferGame();
    Core.SetBlend(Blending::Alpha);
    EXPECT_EQ(ASys.DrawTo, 0);
    Core.SetBlend(Blending::ColourAdditive);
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
            if (r[DrawSlot::Code] != DrawCmd::Image || r[DrawSlot::Image] != 51) continue;
            if (text.empty()) firstY = r[DrawSlot::Y];
            text += static_cast<char>(r[DrawSlot::Frame] + 32);  // frame 0 is the space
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
    EXPECT_DOUBLE_EQ(r[DrawSlot::X], 0);  // centred on the screen's centre
    EXPECT_DOUBLE_EQ(r[DrawSlot::Y], 0);
    EXPECT_GE(r[DrawSlot::W], 800);
    EXPECT_LE(r[DrawSlot::H], -600);  // heights are recorded y-down
}

TEST_F(Recording, LineIsAQuadOfTheLineThickness) {
    Core.SetLineThickness(2);  // half thickness 1
    Core.Line(100, 100, 110, 100);
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Quad);
    // Heading 90 (right): p = 180 points down, m = 0 points up.
    const double want[8] = {100, 101, 110, 101, 110, 99, 100, 99};
    for (int i = 0; i < 8; ++i) {
        double base = (i % 2 == 0) ? 400 : 300;
        EXPECT_NEAR(r[DrawSlot::Point + i], want[i] - base, 1e-3) << "slot " << DrawSlot::Point + i;
    }
}

TEST_F(Recording, LineThicknessHasAFloor) {
    Core.SetLineThickness(0);
    EXPECT_FLOAT_EQ(ASys.DrawSet[DrawState::HalfThickness], 0.025f);
    Core.Width(-3);
    EXPECT_FLOAT_EQ(ASys.DrawSet[DrawState::HalfThickness], 0.025f);
    Core.Thick(4);
    EXPECT_FLOAT_EQ(ASys.DrawSet[DrawState::HalfThickness], 2);
}

TEST_F(Recording, TriPointsAreRadiiFromTheCentre) {
    Core.Tri(400, 300, 10, 20);
    const double* r = Rec(0);
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Tri);
    const double want[6] = {0, -20, 8.6603, 10, -8.6603, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(r[DrawSlot::Point + i], want[i], 1e-3) << "slot " << DrawSlot::Point + i;

    ASys.DrawTo = 0;
    Core.SetRot(90);  // first point to the right
    Core.Tri(400, 300, 10, 20);
    EXPECT_NEAR(Rec(0)[DrawSlot::Point], 10, 1e-3);
    EXPECT_NEAR(Rec(0)[DrawSlot::Point + 1], 0, 1e-3);
}

TEST_F(Recording, TriFixMovesTheCentreAwayFromTheFirstPoint) {
    Core.Tri_Fix(400, 300, 10, 20, 1);
    const double* r = Rec(0);
    const double want[6] = {0, -10, 8.6603, 20, -8.6603, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(r[DrawSlot::Point + i], want[i], 1e-3) << "slot " << DrawSlot::Point + i;
}

TEST_F(Recording, QuadAndFullTriStorePointsRelativeToCentre) {
    Core.Quad(1, 2, 3, 4, 5, 6, 7, 8);
    Core.FullTri(400, 300, 410, 300, 400, 320);
    const double* q = Rec(0);
    EXPECT_EQ(q[DrawSlot::Code], DrawCmd::Quad);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(q[DrawSlot::Point + i], (i + 1) - (i % 2 == 0 ? 400 : 300));
    const double* t = Rec(1);
    EXPECT_EQ(t[DrawSlot::Code], DrawCmd::Tri);
    const double want[6] = {0, 0, 10, 0, 0, 20};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[DrawSlot::Point + i], want[i]);
}

TEST_F(Recording, ClearColourSetters) {
    const float* s = ASys.DrawSet;
    Core.CLS(300, 10, -1);
    EXPECT_EQ(s[DrawState::ClearShownR], 255);
    EXPECT_EQ(s[DrawState::ClearShownG], 10);
    EXPECT_EQ(s[DrawState::ClearShownB], 0);
    EXPECT_EQ(s[DrawState::ClearTargetR], 255);
    EXPECT_EQ(s[DrawState::ClearFade], 1);
    Core.FadeCLS(1, 2, 3, 0);
    EXPECT_EQ(s[DrawState::ClearShownR], 255) << "the shown colour moves only in the render pass";
    EXPECT_EQ(s[DrawState::ClearTargetR], 1);
    EXPECT_EQ(s[DrawState::ClearTargetB], 3);
    EXPECT_EQ(s[DrawState::ClearFade], 0);
    EXPECT_EQ(ASys.DrawTo, 0);
}

TEST_F(Recording, ClsRotSwingsBetweenLoAndTwiceHiMinusLo) {
    for (float h = -720; h <= 720; h += 7.5f) {
        Core.SetCLSRot(h, 0, 50);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(ASys.DrawSet[DrawState::ClearShownR + k], 0);
            EXPECT_LE(ASys.DrawSet[DrawState::ClearShownR + k], 100);
            EXPECT_EQ(ASys.DrawSet[DrawState::ClearTargetR + k], ASys.DrawSet[DrawState::ClearShownR + k]);
        }
    }
    Core.SetCLSRot(0, 0, 50);
    EXPECT_NEAR(ASys.DrawSet[DrawState::ClearShownR], 50, 1e-3);
    EXPECT_NEAR(ASys.DrawSet[DrawState::ClearShownG], 93.30, 1e-2);
    EXPECT_NEAR(ASys.DrawSet[DrawState::ClearShownB], 6.70, 1e-2);
    Core.SetCLSRot(90, 200, 300);  // lo and hi clamp to 200 and 255
    EXPECT_EQ(ASys.DrawSet[DrawState::ClearShownR], 255);
}

TEST_F(Recording, ClsGradientCoversTheScreenWithRoomToSpare) {
    Core.ScreenWide = 801;
    Core.ScreenHigh = 600;
    Core.CLSGradient(40, 0, 80, 1, 80, 0, 40, 1);
    const double* r = Rec(0);
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Rect);
    EXPECT_DOUBLE_EQ(r[DrawSlot::X], 0);  // 801 / 2 = 400, whole numbers
    EXPECT_DOUBLE_EQ(r[DrawSlot::Y], 0);
    EXPECT_NEAR(r[DrawSlot::W], 1057, 1e-3);
    EXPECT_NEAR(r[DrawSlot::H], -856, 1e-3);
    EXPECT_EQ(r[DrawSlot::TopR], 40);
    EXPECT_EQ(r[DrawSlot::BottomR], 80);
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
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Image);
    EXPECT_DOUBLE_EQ(r[DrawSlot::X], 10);
    EXPECT_DOUBLE_EQ(r[DrawSlot::Y], 20);
    EXPECT_NEAR(r[DrawSlot::W], 625, 1e-2);  // TargetScale x the size factor
    EXPECT_NEAR(r[DrawSlot::H], -625, 1e-2);
    EXPECT_EQ(r[DrawSlot::Image], 3);
    EXPECT_EQ(r[DrawSlot::Frame], 2);

    Core.DrawBlur(3, 400, 300, 1);
    EXPECT_EQ(Rec(1)[DrawSlot::Code], DrawCmd::ImageBlur);
    Core.QuadImg(3, 0, 0, 1, 0, 1, 1, 0, 1, 3);
    EXPECT_EQ(Rec(2)[DrawSlot::Code], DrawCmd::QuadImage);
    EXPECT_DOUBLE_EQ(Rec(2)[DrawSlot::Point], -400);
    EXPECT_EQ(Rec(2)[DrawSlot::Frame], 3);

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
    EXPECT_EQ(DrawR[DrawSlot::Code], DrawCmd::Rect);
    EXPECT_EQ(DrawR[kRecord + DrawSlot::Code], DrawCmd::Oval);
    EXPECT_DOUBLE_EQ(DrawR[kRecord + DrawSlot::X], 5 - 400);
    EXPECT_EQ(ASys.DrawTo, 0);
    EXPECT_EQ(ASys.CurBlend, Blending::Alpha);
    EXPECT_EQ(Core.PolyCountR, 38);
}

TEST_F(Recording, AFullListDropsFurtherRecordsAndSaysSoOncePerFrame) {
    Core.DebugMode = 0;
    ASys.Draw[499999] = 12345;  // the last double, past the last whole record
    for (int i = 0; i < kDrawRecords + 5; ++i) Core.Rect(1, 1, 1, 1);
    Core.SetBlend(Blending::Additive);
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
