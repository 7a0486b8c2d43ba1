// Drawing into image buffers through the core: lines, plots, tiles and the screen grab.
#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "Images.h"
#include "LogRecorder.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

VelkCore BufCore;  // kept off the stack like the other framework objects

class CoreBuffers : public testing::Test {
protected:
    VelkCore& core = BufCore;
    void SetUp() override {
        ViewScale = 0.0025f;
        rw2 = 400;
        rh2 = 300;
        ASys.DrawTo = 0;
        core.ResetDraw();
    }
};

}  // namespace

TEST_F(CoreBuffers, LineAndPlotUseTheBottomColourAndAlpha) {
    core.CreateBuffer(20, 8);
    core.SetGradient(1, 2, 3, 1, 40, 50, 60, 0.5f);  // top, then bottom colour
    core.BufferLine(20, 0, 0, 2, 0);
    EXPECT_EQ(SlotPixel(20, 0, 0), (Rgba{40, 50, 60, 127}));
    core.SetCol(255, 255, 255, 1);
    core.BufferFill(20, 0, 0, 0, 255);
    core.Alpha(128 / 255.0f);
    core.BufferPlot(20, 5, 5);
    EXPECT_EQ(SlotPixel(20, 5, 5), (Rgba{128, 128, 128, 255}));
    core.BufferCLS(20);
    EXPECT_EQ(SlotPixel(20, 5, 5), (Rgba{0, 0, 0, 0}));
}

TEST_F(CoreBuffers, CreateBufferAbove100DoesNothing) {
    core.CreateBuffer(101, 64);
    EXPECT_EQ(iSize[101], 0);
    EXPECT_EQ(ASys.iFrames[101], 0);
    EXPECT_TRUE(Image[101].empty());
}

TEST_F(CoreBuffers, TileGoesThroughToThePlatform) {
    core.CreateBuffer(21, 16);
    core.CreateBuffer(22, 4);
    core.BufferFill(22, 9, 8, 7, 255);
    // A single-frame source still has the sheet's 4-pixel offset.
    core.BufferTile(21, 22, 0, 0, 0);
    EXPECT_EQ(SlotPixel(21, 0, 0), (Rgba{0, 0, 0, 0}));
    core.CreateBuffer(22, 8);
    core.BufferFill(22, 9, 8, 7, 255);
    core.BufferTile(21, 22, 2, 3, 0);
    EXPECT_EQ(SlotPixel(21, 2, 3), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(SlotPixel(21, 5, 6), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(SlotPixel(21, 6, 6), (Rgba{0, 0, 0, 0}));  // source column 8 is outside
}

TEST_F(CoreBuffers, DrawBufferBeforeAnyGrabLogsAndRecordsNothing) {
    StartLog();
    core.DrawBuffer();
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Previous Buffer Missing\n"), std::string::npos) << log;
    EXPECT_EQ(ASys.DrawTo, 0);
}

TEST_F(CoreBuffers, DrawBufferRecordsTheGrabCentredWithoutTargetScale) {
    ASys.iFrames[kGrabSlot] = 1;
    ASys.TargetScale = 1.5625f;
    core.SetSize(2);
    core.SetCol(10, 20, 30);
    core.DrawBuffer();
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = ASys.Draw;
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Image);
    EXPECT_EQ(r[DrawSlot::X], 0);
    EXPECT_EQ(r[DrawSlot::Y], 0);
    EXPECT_DOUBLE_EQ(r[DrawSlot::W], 800);
    EXPECT_DOUBLE_EQ(r[DrawSlot::H], -800);
    EXPECT_EQ(r[DrawSlot::Image], kGrabSlot);
    EXPECT_EQ(r[DrawSlot::Frame], 0);
    EXPECT_EQ(r[DrawSlot::BottomR], 10);
    EXPECT_EQ(r[DrawSlot::TopR], 10);
    EXPECT_EQ(r[DrawSlot::BottomA], 255);
}
