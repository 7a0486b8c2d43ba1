// Before launch has set home, files go to the current directory, never to
// the root of the file system.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "VelkCore.h"

namespace {

VelkCore HomeCore;  // the scratch ring makes it too big for the stack

TEST(FilesHome, EmptyHomeMeansTheCurrentDirectory) {
    char tmpl[] = "/tmp/quellor-home-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(tmpl), 0);
    HomeCore.home[0] = 0;
    ASSERT_EQ(HomeCore.WriteFile("quellor-home-probe.sav"), 1);
    HomeCore.WriteInt(5);
    HomeCore.CloseFile();
    EXPECT_TRUE(std::filesystem::exists(std::string(tmpl) + "/quellor-home-probe.sav"));
    EXPECT_FALSE(std::filesystem::exists("/quellor-home-probe.sav"));
    ASSERT_EQ(HomeCore.ReadFile("quellor-home-probe.sav"), 1);
    EXPECT_EQ(HomeCore.ReadInt(), 5);
    HomeCore.CloseFile();
    ASSERT_EQ(chdir(old), 0);
    std::filesystem::remove_all(tmpl);
}

}  // namespace
