// The desktop icon at each size the install puts in hicolor: the asked size,
// the rounded tile's (nearly) transparent corners, an opaque middle, and the same
// picture at every size (the small ones are the large one averaged down, so
// their mean colour matches it). Sizes outside 1 to 256 are refused.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <lodepng.h>

#include "FileBytes.h"

namespace {

struct Icon {
    unsigned w = 0, h = 0;
    std::vector<unsigned char> px;
    double mean[3] = {0, 0, 0};  // colour over the opaque pixels, alpha-weighted
};

Icon Make(const std::string& dir, const std::string& size) {
    Icon icon;
    const std::string path = dir + "/icon-" + size + ".png";
    if (std::system((AssetgenProgram() + " --icon " + path + " " + size).c_str()) != 0) return icon;
    if (lodepng::decode(icon.px, icon.w, icon.h, path) != 0) return icon;
    double weight = 0;
    for (size_t i = 0; i + 3 < icon.px.size(); i += 4) {
        const double a = icon.px[i + 3];
        for (int c = 0; c < 3; ++c) icon.mean[c] += a * icon.px[i + c];
        weight += a;
    }
    for (double& m : icon.mean) m = weight > 0 ? m / weight : 0;
    return icon;
}

TEST(AppIcon, EverySizeIsTheSamePicture) {
    char dir[] = "/tmp/quellor-icon-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const Icon full = Make(dir, "256");
    ASSERT_EQ(full.w, 256u);
    for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
        SCOPED_TRACE(size);
        const Icon icon = Make(dir, std::to_string(size));
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        auto alpha = [&](unsigned x, unsigned y) { return icon.px[(size_t(y) * size + x) * 4 + 3]; };
        // At 16 px a corner pixel covers part of the rounded edge: mostly
        // transparent, not wholly.
        EXPECT_LT(alpha(0, 0), 64) << "top left corner of the rounded tile";
        EXPECT_LT(alpha(size - 1, size - 1), 64) << "bottom right corner";
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << "middle";
        EXPECT_EQ(alpha(size / 2, 0), 255) << "middle of the top edge";
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(icon.mean[c], full.mean[c], 4.0) << "channel " << c;
    }
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(AppIcon, SizesOutsideTheRangeAreRefused) {
    for (const char* size : {"0", "257", "-16", "48px", ""}) {
        const int status = std::system((AssetgenProgram() + " --icon /tmp/quellor-icon-refused.png '" + size +
                                        "' 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << size;
        EXPECT_EQ(WEXITSTATUS(status), 2) << "size '" << size << "'";
    }
    EXPECT_NE(access("/tmp/quellor-icon-refused.png", F_OK), 0);
}

}  // namespace
