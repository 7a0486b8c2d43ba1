// The render pass against a real window (Xvfb + Mesa): known command lists
// are drawn, the presented picture is read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <functional>

#include "Images.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

VelkCore Core;

struct Pixel {
    int r, g, b;
};

class RenderPass : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ASys.SysInit("Render test"), 1) << "no window: " << LastWindowError;
        Core.DebugMode = 0;
        Frame([] {});  // the first pass measures the window and fits the screen
    }
    void TearDown() override { ASys.Close(); }

    // One update's list, handed over and drawn by one render pass.
    void Frame(const std::function<void()>& draw, float overscan = 0) {
        Core.ResetDraw();
        draw();
        Core.BufferGame();
        Core.OverscanAmount = overscan;
        float w = 0, h = 0;
        Core.RenderGame(w, h);
    }

    // The presented picture at window pixel (x, y), y downwards.
    Pixel At(int x, int y) {
        unsigned char px[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, ASys.CanvasHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    static void Near(Pixel p, Pixel want, int tol, const char* where) {
        EXPECT_NEAR(p.r, want.r, tol) << where;
        EXPECT_NEAR(p.g, want.g, tol) << where;
        EXPECT_NEAR(p.b, want.b, tol) << where;
    }

    // A single-frame image in `slot`: top half `top`, bottom half `bottom`.
    static void SplitImage(int slot, int side, Pixel top, Pixel bottom) {
        Image[slot].assign(static_cast<size_t>(side) * side * 4, 255);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                unsigned char* p = &Image[slot][(static_cast<size_t>(y) * side + x) * 4];
                Pixel c = y < side / 2 ? top : bottom;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        ImageBlur[slot].assign(Image[slot].size(), 0);
        ImageChanged(slot);
        iSize[slot] = side;
        iFramesW[slot] = side;
        iFramesWz[slot] = 1;
        ASys.iFrames[slot] = 1;
        ASys.iSizeScaled[slot] = side / 800.0f;
    }
};

const Pixel kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TEST_F(RenderPass, RectangleColourAndPositionYDown) {
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.SetCol(255, 0, 0);
        Core.Rect(100, 50, 20, 10);  // x 90..110, y 45..55
    });
    Near(At(100, 50), kRed, 0, "centre");
    Near(At(92, 46), kRed, 0, "inside the top-left corner");
    Near(At(100, 58), kBlack, 0, "below");
    Near(At(100, 42), kBlack, 0, "above");
    Near(At(113, 50), kBlack, 0, "right");
    EXPECT_EQ(ASys.PolyCount, 2);
    EXPECT_EQ(ASys.ObjCount, 1);
}

TEST_F(RenderPass, VirtualScreenFillsTheWindowCornerToCorner) {
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.Rect_UL(0, 0, 10, 10);
        Core.Rect_UL(790, 590, 10, 10);
    });
    Near(At(1, 1), kWhite, 0, "top-left");
    Near(At(12, 5), kBlack, 0, "beside top-left");
    Near(At(798, 598), kWhite, 0, "bottom-right");
    Near(At(787, 598), kBlack, 0, "beside bottom-right");
}

TEST_F(RenderPass, GradientTopColourOnTopEdge) {
    Frame([] {
        Core.SetGradient(0, 255, 0, 1, 0, 0, 255, 1);
        Core.Rect(400, 300, 800, 600);
    });
    Near(At(400, 0), kGreen, 3, "top row");
    Near(At(400, 599), kBlue, 3, "bottom row");
    Near(At(400, 300), {0, 128, 128}, 3, "middle");
}

TEST_F(RenderPass, BlendModes) {
    struct Case {
        const char* name;
        int mode;
        Pixel clear, colour;
        float alpha;
        Pixel want;
    } cases[] = {
        {"normal, half alpha", Blending::Alpha, {0, 0, 200}, {200, 0, 0}, 0.5f, {100, 0, 100}},
        {"additive", Blending::Additive, {100, 0, 0}, {0, 100, 0}, 1, {100, 100, 0}},
        {"additive scaled by alpha", Blending::Additive, {100, 0, 0}, {0, 200, 0}, 0.5f, {100, 100, 0}},
        {"colour-additive", Blending::ColourAdditive, {100, 0, 0}, {0, 128, 255}, 1, {100, 64, 255}},
        {"unknown mode keeps normal", 7, {0, 0, 200}, {200, 0, 0}, 0.5f, {100, 0, 100}},
    };
    for (const Case& c : cases) {
        Frame([&] {
            Core.CLS(c.clear.r, c.clear.g, c.clear.b);
            Core.SetBlend(c.mode);
            Core.SetCol(c.colour.r, c.colour.g, c.colour.b, c.alpha);
            Core.Rect(400, 300, 100, 100);
        });
        Near(At(400, 300), c.want, 2, c.name);
        Near(At(200, 300), c.clear, 0, c.name);
    }
}

TEST_F(RenderPass, RotationTurnsClockwise) {
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.SetRot(90);
        Core.Rect(400, 300, 200, 20);  // a horizontal bar turned upright
    });
    Near(At(400, 380), kWhite, 0, "along the turned bar");
    Near(At(480, 300), kBlack, 0, "where the bar was");
    // The top edge (top colour) turns to the right side.
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.SetGradient(0, 255, 0, 1, 0, 0, 255, 1);
        Core.SetRot(90);
        Core.Rect(400, 300, 200, 200);
    });
    Pixel right = At(497, 300), left = At(303, 300);
    EXPECT_GT(right.g, 240);
    EXPECT_GT(left.b, 240);
}

TEST_F(RenderPass, EllipseCentreTakesBottomColourRimTopColour) {
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.SetGradient(0, 0, 255, 1, 255, 0, 0, 1);
        Core.Circle(200, 200, 50);
    });
    Near(At(200, 200), kRed, 8, "centre");
    Pixel nearRim = At(200, 247);
    EXPECT_GT(nearRim.b, 220);
    Near(At(200, 256), kBlack, 0, "outside");
    Near(At(256, 200), kBlack, 0, "outside");
    EXPECT_EQ(ASys.PolyCount, 36);
}

TEST_F(RenderPass, OverscanLeavesTheSameBorderOnAllSides) {
    ASSERT_EQ(ASys.SetScreen(1000, 500), 1);
    Frame([] {});
    Frame([] {});
    ASSERT_EQ(ASys.CanvasWidth, 1000);
    ASSERT_EQ(ASys.CanvasHeight, 500);
    Frame(
        [] {
            Core.CLS(0, 0, 0);
            Core.Rect(400, 200, 800, 400);  // exactly the 800 x 400 virtual screen
        },
        0.1f);
    // 0.1 x 1000 / 4 = 25 pixels on every side.
    Near(At(23, 250), kBlack, 0, "left border");
    Near(At(26, 250), kWhite, 0, "left edge of picture");
    Near(At(976, 250), kBlack, 0, "right border");
    Near(At(973, 250), kWhite, 0, "right edge of picture");
    Near(At(500, 23), kBlack, 0, "top border");
    Near(At(500, 26), kWhite, 0, "top edge of picture");
    Near(At(500, 476), kBlack, 0, "bottom border");
    Near(At(500, 473), kWhite, 0, "bottom edge of picture");
    EXPECT_NEAR(OverscanScaleX, 1 / 0.95, 1e-5);
    EXPECT_NEAR(OverscanScaleY, 1 / 0.9, 1e-5);
}

TEST_F(RenderPass, ClearColourFadesOncePerPass) {
    Frame([] { Core.CLS(0, 0, 0); });
    Near(At(10, 10), kBlack, 0, "start");
    Frame([] { Core.FadeCLS(200, 100, 0, 2); });
    Near(At(10, 10), {100, 50, 0}, 1, "first pass: half way");
    Frame([] {});  // an empty list still clears and presents
    Near(At(10, 10), {150, 75, 0}, 1, "second pass");
    for (int i = 0; i < 5; ++i) Frame([] {});
    Near(At(10, 10), {200, 100, 0}, 0, "snapped to the target");
    EXPECT_EQ(ASys.DrawSet[DrawState::ClearShownR], 200);
    // A divisor of 0 snaps at once.
    Frame([] { Core.FadeCLS(0, 0, 90, 0); });
    Near(At(10, 10), {0, 0, 90}, 1, "zero divisor");
}

TEST_F(RenderPass, ImagesDrawUprightWithTheirFrameCells) {
    SplitImage(3, 32, kGreen, kBlue);
    // Slot 4: a 2 x 2 sheet of 32-pixel frames in a 64 texture, one colour each.
    const Pixel cells[4] = {kRed, kGreen, kBlue, kWhite};
    Image[4].assign(64 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Pixel& c = cells[(y / 32) * 2 + x / 32];
            unsigned char* p = &Image[4][(y * 64 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    iSize[4] = 64;
    iFramesW[4] = 2;
    iFramesWz[4] = 0.5f;
    ASys.iFrames[4] = 4;
    ASys.iSizeScaled[4] = 32 / 800.0f;
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.DrawImg(3, 400, 300);
        Core.DrawImg(4, 100, 100, 3);
        Core.DrawImg(4, 200, 100, 1);
        Core.DrawImg(4, 300, 100, 7);  // out of range: frame 0
        Core.QuadImg(3, 500, 400, 532, 400, 532, 432, 500, 432, 0);
    });
    Near(At(400, 290), kGreen, 0, "sprite top half");
    Near(At(400, 310), kBlue, 0, "sprite bottom half");
    Near(At(400, 320), kBlack, 0, "below the sprite");
    Near(At(100, 100), kWhite, 0, "frame 3");
    Near(At(200, 100), kGreen, 0, "frame 1");
    Near(At(300, 100), kRed, 0, "frame 7 of 4 draws frame 0");
    EXPECT_EQ(DrawR[3 * kRecord + DrawSlot::Frame], 0) << "the corrected frame is stored";
    Near(At(516, 405), kGreen, 0, "textured quad: first points show the top row");
    Near(At(516, 428), kBlue, 0, "textured quad: last points show the bottom row");
    EXPECT_EQ(ASys.ObjCount, 5);
}

TEST_F(RenderPass, BatchesChangeOnTextureAndBlend) {
    SplitImage(3, 32, kGreen, kBlue);
    Frame([] {
        Core.Rect(10, 10, 5, 5);
        Core.Rect(20, 10, 5, 5);
        Core.DrawImg(3, 100, 100);
        Core.DrawImg(3, 200, 100);
        Core.Rect(30, 10, 5, 5);
    });
    EXPECT_EQ(BatchesOpened, 3) << "white block, slot 3, white block";
    EXPECT_EQ(TextureUploads, 2) << "each texture is sent once, at its first batch";
    EXPECT_EQ(ASys.PolyCount, 10);

    Frame([] {
        Core.DrawImg(3, 100, 100);
        Core.SetBlend(Blending::Additive);
        Core.DrawImg(3, 200, 100);
    });
    EXPECT_EQ(BatchesOpened, 2) << "a blend change ends the batch";
    EXPECT_EQ(TextureUploads, 0) << "unchanged pixels are not sent again";

    // Changed pixels are sent again, once.
    ImageChanged(3);
    Frame([] {
        Core.DrawImg(3, 100, 100);
        Core.SetBlend(Blending::Additive);
        Core.DrawImg(3, 200, 100);
    });
    EXPECT_EQ(TextureUploads, 1);

    // A slot unloaded after recording is skipped and counts nothing.
    Core.ResetDraw();
    Core.DrawImg(3, 100, 100);
    Core.BufferGame();
    ASys.iFrames[3] = -1;
    float w, h;
    Core.RenderGame(w, h);
    EXPECT_EQ(ASys.PolyCount, 0);
    EXPECT_EQ(BatchesOpened, 0);
    EXPECT_EQ(TextureUploads, 0);
}

TEST_F(RenderPass, PixelsChangedBetweenPassesAreShownAtOnce) {
    // Textures are kept from pass to pass: a buffer drawn into between two
    // passes must show its new pixels in the second, through the framework's
    // own painting calls as well as any other announced write.
    SplitImage(3, 32, kGreen, kGreen);
    auto draw = [] {
        Core.CLS(0, 0, 0);
        Core.DrawImg(3, 400, 300);
    };
    Frame(draw);
    Near(At(400, 300), kGreen, 2, "first pass");
    SplitImage(3, 32, kRed, kRed);
    Frame(draw);
    Near(At(400, 300), kRed, 2, "after the pixels changed");
    ASys.Buffer_Fill(3, 0, 0, 255, 255);
    Frame(draw);
    Near(At(400, 300), kBlue, 2, "after a buffer fill");
    ASys.Buffer_Plot(3, 16, 16, 0, 255, 0, 255);
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.SetSize(8);
        Core.DrawImg(3, 400, 300);
    });
    Near(At(404, 304), kGreen, 2, "after a plotted texel");
    // A new window has a new GL context, whose texture names are made anew.
    ASys.Close();
    ASSERT_EQ(ASys.SysInit("Render test"), 1);
    Frame([] {});
    SplitImage(3, 32, kRed, kRed);
    Frame(draw);
    Near(At(400, 300), kRed, 2, "after a new context");
}

// A window shape that cannot be made (GLFW refuses a 0 x 0 window) must not
// leave the game without a window, which it could then neither draw in nor
// be quit from: it gets the plain 800 x 600 window instead.
TEST_F(RenderPass, SetWindowFallsBackToAPlainWindowWhenItCannotMakeOne) {
    isFullscreen = 0;
    testing::internal::CaptureStderr();
    Core.SetWindow(0, 0);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    glfwGetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    Frame([] {
        Core.SetCol(255, 0, 0);
        Core.Rect(400, 300, 100, 100);
    });
    Near(At(400, 300), kRed, 0, "centre");
}

TEST_F(RenderPass, ABatchEndsOnceItHasPassed50000) {
    // 1388 ovals make 49,968; the 1389th still joins (50,004); the next opens a new batch.
    for (int ovals : {1389, 1390}) {
        Frame([&] {
            for (int i = 0; i < ovals; ++i) Core.Oval(400, 300, 2, 2);
        });
        EXPECT_EQ(BatchesOpened, ovals == 1389 ? 1 : 2) << ovals << " ovals";
        EXPECT_EQ(TextureUploads, ovals == 1389 ? 1 : 0) << ovals << " ovals: the white block is sent once";
        EXPECT_EQ(ASys.PolyCount, ovals * 36);
    }
}

TEST_F(RenderPass, WireframeDrawsOutlinesOnly) {
    Wireframe = 1;
    Frame([] {
        Core.CLS(0, 0, 0);
        Core.Rect(400, 300, 200, 200);
    });
    Wireframe = 0;
    Near(At(450, 300), kBlack, 0, "inside, off the diagonal");
    int lit = 0;
    for (int x = 497; x <= 502; ++x) lit += At(x, 300).r > 200;
    EXPECT_GT(lit, 0) << "the right edge is outlined";
}

}  // namespace
