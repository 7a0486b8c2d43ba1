// Fitting the virtual screen to a measured framebuffer, tick by tick.
#include <gtest/gtest.h>

#include "Render.h"
#include "VelkSys.h"

namespace {

struct Fit {
    float w, h;
    int screenWide, screenHigh;
};

// One render tick's fit after a pass measured a w x h framebuffer.
Fit Tick(int w, int h) {
    ASys.Ratio = static_cast<float>(w * (1.0 / h));
    Fit f{};
    FitVirtualScreen(f.w, f.h, f.screenWide, f.screenHigh);
    return f;
}

TEST(WindowFit, VirtualScreenFollowsTheFramebuffer) {
    struct Case {
        int fw, fh;
        float w, h;
        int rw2, rh2, bump, screenHigh;
        float nextViewWide;
    } cases[] = {
        {800, 600, 800, 600, 400, 300, 0, 600, 800},
        {1920, 1080, 800, 450, 400, 225, 0, 450, 800},
        {600, 1000, 512, 853.333f, 256, 426, 0, 853, 512},
        {300, 1000, 512, 1674.667f, 256, 821, 1, 1674, 512},
        {2200, 900, 768, 327.273f, 368, 163, 2, 327, 800},
    };
    for (const Case& c : cases) {
        ASys.ViewWide = 800;
        // The first tick after a change of shape still uses the width the
        // pass drew with; the second shows the settled screen.
        Tick(c.fw, c.fh);
        Fit f = Tick(c.fw, c.fh);
        SCOPED_TRACE(testing::Message() << c.fw << " x " << c.fh);
        EXPECT_NEAR(f.w, c.w, 1e-2);
        EXPECT_NEAR(f.h, c.h, 1e-2);
        EXPECT_EQ(rw2, c.rw2);
        EXPECT_EQ(rh2, c.rh2);
        EXPECT_EQ(iBump, c.bump);
        EXPECT_EQ(f.screenWide, static_cast<int>(c.w));
        EXPECT_EQ(f.screenHigh, c.screenHigh);
        EXPECT_EQ(ASys.offx, rw2);
        EXPECT_EQ(ASys.offy, rh2);
        EXPECT_EQ(ASys.ViewWide, c.nextViewWide);
        EXPECT_FLOAT_EQ(ViewScale, 2 / c.nextViewWide);
        EXPECT_FLOAT_EQ(ASys.TargetScale, c.nextViewWide == 512 ? 1.5625f : 1.0f);
    }
}

TEST(WindowFit, PortraitIsAppliedOneTickLater) {
    ASys.ViewWide = 800;
    Fit first = Tick(600, 1000);
    EXPECT_FLOAT_EQ(first.w, 800);
    EXPECT_NEAR(first.h, 1333.33, 1e-2);
    EXPECT_EQ(ASys.ViewWide, 512);
    Fit second = Tick(600, 1000);
    EXPECT_FLOAT_EQ(second.w, 512);
    // Back to landscape: one more tick at 512, then 800.
    Fit third = Tick(800, 600);
    EXPECT_FLOAT_EQ(third.w, 512);
    EXPECT_FLOAT_EQ(Tick(800, 600).w, 800);
}

TEST(WindowFit, UnmeasuredFramebufferKeepsFiniteSizes) {
    ASys.ViewWide = 800;
    ASys.Ratio = 0;
    Fit f{};
    FitVirtualScreen(f.w, f.h, f.screenWide, f.screenHigh);
    EXPECT_FLOAT_EQ(f.w, 800);
    EXPECT_FLOAT_EQ(f.h, 600);
}

}  // namespace
