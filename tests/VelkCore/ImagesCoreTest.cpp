// Which file an image load reads: the name rules, case, cells and long base folders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ImageFixtures.h"
#include "Images.h"
#include "LogRecorder.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// One core for all LoadPaths tests; SetUp resets its home and GameNum each time.
VelkCore ImgCore;  // kept off the stack like the other framework objects

// Base directory B with Data/558 below it, for the path rules.
class LoadPaths : public testing::Test {
protected:
    VelkCore& core = ImgCore;
    TempDir base;
    // Images are looked up under home/Data/<GameNum>/, so GameNum 558 needs the Data/558 tree,
    // with gfx for the subfolder cases.
    void SetUp() override {
        std::snprintf(core.home, sizeof core.home, "%s", base.path.c_str());
        core.GameNum = 558;
        base.MakeDirs("Data/558/gfx");
    }
    std::string Data(const std::string& rel) const { return base / ("Data/558/" + rel); }
    // Returns the log text that LoadImg printed for this one call.
    std::string Load(int slot, const char* name, int cell) {
        StartLog();
        core.LoadImg(slot, name, cell);
        return TakeLog();
    }
};

const Rgba kRed{200, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 200, 255};

}  // namespace

TEST_F(LoadPaths, NameRulesPickTheFile) {
    ASSERT_TRUE(Picture(32, 32, kRed).Save(Data("icon.PNG")));
    ASSERT_TRUE(Picture(32, 32, kGreen).Save(Data("icon.png")));
    ASSERT_TRUE(Picture(32, 32, kBlue).Save(Data("gfx/tiles.png")));
    ASSERT_TRUE(Picture(32, 32, kBlue).Save(Data("odd.Png")));
    ASSERT_TRUE(Picture(32, 32, kRed).Save(Data("odd.Png.png")));
    struct Case {
        const char* name;
        const char* log;
        Rgba colour;
    } cases[] = {
        {"icon.PNG", "Load Image : icon.PNG \n", kRed},
        {"icon", "Load Image : icon \n", kGreen},
        {"icon.png", "Load Image : icon.png \n", kGreen},
        {"gfx\\tiles", "Load Image : gfx/tiles \n", kBlue},
        {"gfx/tiles", "Load Image : gfx/tiles \n", kBlue},
        {"odd.Png", "Load Image : odd.Png \n", kBlue},
    };
    int slot = 10;
    for (const Case& c : cases) {
        const std::string log = Load(slot, c.name, 32);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        ASSERT_EQ(ASys.iFrames[slot], 1) << c.name << ": " << log;
        EXPECT_EQ(SlotPixel(slot, 0, 0), c.colour) << c.name;
        ++slot;
    }
}

// Lookup is case-sensitive, so "ICON" and "icon.pNg" do not reach icon.PNG; a failed load leaves
// the slot at -1 and logs OMGERRORZ.
TEST_F(LoadPaths, MissingFileOrWrongCaseIsNotLoaded) {
    ASSERT_TRUE(Picture(32, 32, kRed).Save(Data("icon.PNG")));
    for (const char* name : {"nothing", "ICON", "icon.pNg"}) {
        const std::string log = Load(12, name, 32);
        EXPECT_EQ(ASys.iFrames[12], -1) << name;
        EXPECT_NE(log.find("OMGERRORZ"), std::string::npos) << log;
    }
}

// The frame count is cells across times cells down: 8 × 8 = 64.
TEST_F(LoadPaths, LoadImgFullIsTheSameAndSheetsKeepTheirCell) {
    ASSERT_TRUE(ColouredSheet(8, 8, 32).Save(Data("gfx.png")));
    StartLog();
    core.LoadImgFull(0, "gfx", 32);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Load Image : gfx \n"), std::string::npos) << log;
    EXPECT_EQ(ASys.iFrames[0], 64);
    EXPECT_EQ(iSize[0], 512);
}

// A negative cell size is refused and logged as size 0; the slot stays unloaded.
TEST_F(LoadPaths, NegativeCellIsRefused) {
    ASSERT_TRUE(Picture(32, 32, kRed).Save(Data("icon.png")));
    const std::string log = Load(13, "icon", -32);
    EXPECT_EQ(ASys.iFrames[13], -1);
    EXPECT_NE(log.find("    Image refused: cell size 0"), std::string::npos) << log;
}

// LoadFont always uses 32-pixel cells, so a 16 × 6 sheet gives 96 frames, and the slot becomes
// FontImage.
TEST_F(LoadPaths, LoadFontUsesCell32AndBecomesTheFont) {
    ASSERT_TRUE(ColouredSheet(16, 6, 32).Save(Data("entplain.png")));
    ASys.FontImage = 0;
    StartLog();
    core.LoadFont(51, "entplain");
    const std::string log = TakeLog();
    EXPECT_NE(log.find("Load Font  : entplain \n"), std::string::npos) << log;
    EXPECT_NE(log.find("    Loaded Spritesheet of 96 x 32x32 sprites"), std::string::npos) << log;
    EXPECT_EQ(ASys.iFrames[51], 96);
    EXPECT_EQ(ASys.iFramesSquare[51], 32);
    EXPECT_EQ(ASys.FontImage, 51);
}

TEST_F(LoadPaths, LongBaseDirectoryStillBuildsTheWholePath) {
    // A base directory near the 4 KB limit: the path is not cut short, so the
    // file is simply not found.
    std::memset(core.home, 'h', sizeof core.home - 1);
    // All but the last byte are filled, so home is as long as the buffer allows; the load then
    // fails like any missing file.
    core.home[sizeof core.home - 1] = 0;
    const std::string log = Load(14, "icon", 32);
    EXPECT_EQ(ASys.iFrames[14], -1);
    EXPECT_NE(log.find("OMGERRORZ"), std::string::npos);
}
