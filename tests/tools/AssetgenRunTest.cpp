// Running the asset generator itself: it reproduces the build's Data/558 byte
// for byte, and reports a folder it cannot write to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileBytes.h"

namespace {

const char* kFiles[] = {
    "entplain.png", "VelkLogo.png", "icons.png",    "particles.png", "options.png",  "menu.png",
    "logo.png",     "gfx.png",      "audio/01.wav", "audio/10.wav",  "audio/11.wav", "audio/12.wav",
    "audio/13.wav", "audio/14.wav", "audio/15.wav", "audio/16.wav",  "audio/17.wav", "audio/18.wav",
    "audio/95.wav", "audio/98.wav", "audio/99.wav", "audio/decision.ogg",
};


TEST(AssetgenRun, EveryFileExistsAndASecondRunGivesTheSameBytes) {
    char dir[] = "/tmp/quellor-assetgen-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // A folder two levels down that does not exist yet, as on a clean build.
    std::string out = std::string(dir) + "/Data/558";
    ASSERT_EQ(std::system((AssetgenProgram() + " " + out + " >/dev/null").c_str()), 0);
    for (const char* name : kFiles) {
        bool builtOk = false, againOk = false;
        std::string built = ReadBytes(std::string(QUELLOR_DATA_DIR) + "/" + name, &builtOk);
        std::string again = ReadBytes(out + "/" + name, &againOk);
        EXPECT_TRUE(builtOk) << name << " missing from the build";
        EXPECT_TRUE(againOk) << name << " missing from the second run";
        EXPECT_FALSE(built.empty()) << name;
        EXPECT_TRUE(built == again) << name << " differs between runs";
    }
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(AssetgenRun, FailsWhenItCannotWrite) {
    // A path below a regular file cannot be created.
    EXPECT_NE(std::system((AssetgenProgram() + " /dev/null/Data 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((AssetgenProgram() + " 2>/dev/null").c_str()), 0) << "no output folder given";
}

}  // namespace
