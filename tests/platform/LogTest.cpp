// The log: numbered lines to standard output by default, or to a recording sink.
#include <gtest/gtest.h>

#include <string>

#include "LogRecorder.h"
#include "VelkSys.h"

TEST(Log, NumbersEachLineRightAlignedInEightColumns) {
    VelkSys& sys = ASys;  // the real tables are far too big for the stack
    sys.DebugMessages = 11;
    StartLog();
    sys.Debuglog("hello");
    EXPECT_EQ(TakeLog(), "      12> hello\n");
    EXPECT_EQ(sys.DebugMessages, 12);
}

// Without a sink of its own the log is the program's standard output, where
// players and the scripted runs read it; a recording sink takes every line
// instead of it, and putting none back restores standard output.
TEST(Log, GoesToStandardOutputUnlessASinkRecordsIt) {
    VelkSys& sys = ASys;
    sys.DebugMessages = 0;
    testing::internal::CaptureStdout();
    sys.Debuglog("to the terminal");
    LogWrite("Error Reading File\n");
    StartLog();
    sys.Debuglog("to the test");
    const std::string recorded = TakeLog();
    sys.Debuglog("back to the terminal");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "       1> to the terminal\nError Reading File\n       3> back to the terminal\n");
    EXPECT_EQ(recorded, "       2> to the test\n");
}

TEST(Log, FstrSysCutsAt1023Characters) {
    VelkSys& sys = ASys;  // the real tables are far too big for the stack
    std::string longText(2000, 'x');
    const char* out = sys.fstrSys("%s", longText.c_str());
    EXPECT_EQ(std::string(out), std::string(1023, 'x'));
    EXPECT_STREQ(sys.fstrSys("%d-%s", 7, "a"), "7-a");
}
