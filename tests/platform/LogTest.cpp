#include <gtest/gtest.h>

#include <string>

#include "VelkSys.h"

TEST(Log, NumbersEachLineRightAlignedInEightColumns) {
    VelkSys& sys = ASys;  // the real tables are far too big for the stack
    sys.DebugMessages = 11;
    testing::internal::CaptureStdout();
    sys.Debuglog("hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "      12> hello\n");
    EXPECT_EQ(sys.DebugMessages, 12);
}

TEST(Log, FstrSysCutsAt1023Characters) {
    VelkSys& sys = ASys;  // the real tables are far too big for the stack
    std::string longText(2000, 'x');
    const char* out = sys.fstrSys("%s", longText.c_str());
    EXPECT_EQ(std::string(out), std::string(1023, 'x'));
    EXPECT_STREQ(sys.fstrSys("%d-%s", 7, "a"), "7-a");
}
