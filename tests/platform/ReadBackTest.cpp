// Read-backs against a real window and GL context (the tests run under Xvfb).
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ImageFixtures.h"
#include "Images.h"
#include "LogRecorder.h"
#include "VelkSys.h"

namespace {

// An 800 x 600 window whose back buffer shows a blue picture with a yellow
// 100 x 50 block in its top-left corner.
class ReadBack : public testing::Test {
protected:
    // Stays null until a window is made, so TearDown destroys only a window that exists.
    GLFWwindow* win = nullptr;
    void SetUp() override {
        ASSERT_TRUE(glfwInit());
        win = glfwCreateWindow(800, 600, "read-back", nullptr, nullptr);
        ASSERT_NE(win, nullptr);
        glfwMakeContextCurrent(win);
        // The canvas size comes from the framebuffer that the read-back code copies; asserting 800
        // x 600 keeps every pixel coordinate below valid.
        glfwGetFramebufferSize(win, &ASys.CanvasWidth, &ASys.CanvasHeight);
        ASSERT_EQ(ASys.CanvasWidth, 800);
        ASSERT_EQ(ASys.CanvasHeight, 600);
        glViewport(0, 0, 800, 600);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // From bottom row 550 and 50 rows high, the block covers picture rows 0 to 49 counted from
        // the top.
        glScissor(0, 600 - 50, 100, 50);  // GL counts rows from the bottom
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor would confine any clear or draw made by the code under test to the
        // yellow block.
        glDisable(GL_SCISSOR_TEST);
    }
    void TearDown() override {
        if (win) glfwDestroyWindow(win);
        glfwTerminate();
    }
};

// Channels in RGBA order with full alpha, as the decoded PNG and SlotPixel report them.
const Rgba kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

}  // namespace

TEST_F(ReadBack, ScreenshotSavesTheWindowUpright) {
    TempDir dir;
    const std::string name = dir / "Screenshot_558_test.png";
    std::snprintf(ASys.ScreenshotName, sizeof ASys.ScreenshotName, "%s", name.c_str());
    StartLog();
    EXPECT_EQ(ASys.Screenshot(), 1);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Saving Image - 800x600  to " + name), std::string::npos) << log;

    std::vector<unsigned char> px;
    unsigned w = 0, h = 0;
    // Decoding as 8-bit RGBA gives 4 bytes per pixel, whatever format was saved, so the index
    // below is (y * w + x) * 4 with y counted from the file's top row.
    ASSERT_EQ(lodepng::decode(px, w, h, name, LCT_RGBA, 8), 0u);
    ASSERT_EQ(w, 800u);
    ASSERT_EQ(h, 600u);
    auto at = [&](unsigned x, unsigned y) {
        const unsigned char* p = &px[(size_t(y) * w + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Yellow at (0, 0) shows that GL's bottom-up rows were flipped; (99, 49) is the block's last
    // pixel, and the next two lie one step outside it.
    EXPECT_EQ(at(0, 0), kYellow);
    EXPECT_EQ(at(99, 49), kYellow);
    EXPECT_EQ(at(100, 49), kBlue);
    EXPECT_EQ(at(99, 50), kBlue);
    EXPECT_EQ(at(799, 599), kBlue);
    // Slot 100 holds the same upright picture.
    ASSERT_EQ(Image[100].size(), px.size());
    EXPECT_EQ(0, std::memcmp(Image[100].data(), px.data(), px.size()));
}

TEST_F(ReadBack, ScreenToBufferLeavesSlot100NumbersAlone) {
    ASys.Buffer_Create(100, 64);
    EXPECT_EQ(ASys.ScreenToBuffer(), 1);
    EXPECT_EQ(iSize[100], 64);
    EXPECT_EQ(ASys.iFrames[100], 1);
    ASSERT_EQ(Image[100].size(), size_t(800 * 600 * 4));
    EXPECT_EQ(SlotPixel(100, 0, 0), kYellow);  // stride 64 still inside row 0
}

TEST_F(ReadBack, AScreenshotNameLongerThanAPathFailsWithALogLine) {
    // A single 4200-character folder name fits in ScreenshotName but exceeds Linux's 4096-byte
    // path limit.
    std::string name = "/tmp/" + std::string(4200, 'd') + "/Screenshot_558_x.png";
    ASSERT_LT(name.size(), sizeof ASys.ScreenshotName);
    std::snprintf(ASys.ScreenshotName, sizeof ASys.ScreenshotName, "%s", name.c_str());
    StartLog();
    EXPECT_EQ(ASys.Screenshot(), 0);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("The image save didn't work.  All the images are unsaved!! "), std::string::npos) << log;

    // An empty name is refused before any save is tried, with its own log line.
    ASys.ScreenshotName[0] = 0;
    StartLog();
    EXPECT_EQ(ASys.Screenshot(), 0);
    EXPECT_NE(TakeLog().find("Screenshot refused: no file name"), std::string::npos);
}

// Centring 800 x 600 in 1024 gives offsets (1024 - 800) / 2 = 112 and (1024 - 600) / 2 = 212, and
// a scaled size of 1024 / 800 = 1.28.
TEST_F(ReadBack, GrabPlacesThePictureCentredInA1024Texture) {
    EXPECT_EQ(ASys.GrabBuffer(), 1);
    EXPECT_EQ(ASys.iFrames[kGrabSlot], 1);
    EXPECT_EQ(iSize[kGrabSlot], 1024);
    EXPECT_EQ(iFramesW[kGrabSlot], 1024);
    EXPECT_FLOAT_EQ(iFramesWz[kGrabSlot], 1.0f);
    EXPECT_FLOAT_EQ(ASys.iSizeScaled[kGrabSlot], 1.28f);
    ASSERT_EQ(Image[kGrabSlot].size(), size_t(1024 * 1024 * 4));
    ASSERT_EQ(ImageBlur[kGrabSlot].size(), Image[kGrabSlot].size());
    EXPECT_EQ(SlotPixel(kGrabSlot, 112, 212), kYellow);
    EXPECT_EQ(SlotPixel(kGrabSlot, 112 + 99, 212 + 49), kYellow);
    EXPECT_EQ(SlotPixel(kGrabSlot, 112 + 100, 212), kBlue);
    EXPECT_EQ(SlotPixel(kGrabSlot, 112 + 799, 212 + 599), kBlue);
    // One pixel left of, above, and right of the picture, the texture is transparent black.
    EXPECT_EQ(SlotPixel(kGrabSlot, 111, 212), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(SlotPixel(kGrabSlot, 112, 211), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(SlotPixel(kGrabSlot, 112 + 800, 212 + 599), (Rgba{0, 0, 0, 0}));
}
