// The platform's file streams: short reads and the line buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "VelkSys.h"

namespace {

TEST(FilesSys, ReadIntbGivesTheSentinelOnAShortRead) {
    char path[] = "/tmp/quellor-intb-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const unsigned char bytes[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x09, 0x00};
    ASSERT_EQ(write(fd, bytes, sizeof bytes), ssize_t(sizeof bytes));
    close(fd);
    VelkSys& sys = ASys;  // the real tables are far too big for the stack
    ASSERT_EQ(sys.ReadFile_Sys(path), 1);
    EXPECT_EQ(sys.ReadIntb_Sys(), -2);
    EXPECT_EQ(sys.ReadIntb_Sys(), -37171);
    sys.CloseFile_Sys();
    EXPECT_EQ(sys.ReadIntb_Sys(), 0);  // nothing open
    std::remove(path);
}

TEST(FilesSys, LinesGoThroughTheLineBuffer) {
    char path[] = "/tmp/quellor-line-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    VelkSys& sys = ASys;
    ASSERT_EQ(sys.WriteFile_Sys(path), 1);
    sys.WriteString_Sys("100% sure %s");  // a format character is just text
    sys.WriteString_Sys(nullptr);
    sys.CloseFile_Sys();
    ASSERT_EQ(sys.ReadFile_Sys(path), 1);
    EXPECT_EQ(sys.ReadString_Sys(), sys.TempstrSys);
    EXPECT_STREQ(sys.TempstrSys, "100% sure %s");
    EXPECT_STREQ(sys.ReadString_Sys(), "");
    EXPECT_EQ(sys.FilePos_Sys(), 14);
    sys.CloseFile_Sys();
    std::remove(path);
}

}  // namespace
