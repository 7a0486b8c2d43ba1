// Begin and Terminate: the title, the player's folder and the seeded random stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CoreGlobals.h"
#include "LogRecorder.h"
#include "Runtime.h"
#include "VelkCore.h"

namespace {

VelkCore Core;
long long NowMs = 0;
void FakeClock(timeval* t) {
    t->tv_sec = NowMs / 1000;
    t->tv_usec = (NowMs % 1000) * 1000;
}

TEST(Lifetime, TerminatePrintsRunTimeAndClosingBanner) {
    WallClock = FakeClock;
    starttick = {0, 0};
    struct { long long ms; const char* runtime; } cases[] = {
        {125000, "Runtime : 2:05\n"}, {59999, "Runtime : 0:59\n"}, {3600000, "Runtime : 60:00\n"},
    };
    for (auto& c : cases) {
        NowMs = c.ms;
        StartLog();
        Core.Terminate();
        std::string out = TakeLog();
        std::string tail = std::string(c.runtime) + "Farewell happy gamer\n-=-=-=-=-=-=-=-=-\n\n";
        ASSERT_GE(out.size(), tail.size());
        EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
        EXPECT_NE(out.find("Closing OpenGL Window"), std::string::npos);
    }
}

TEST(Lifetime, MillsCountsFromBeginAndWrapsTo32Bits) {
    WallClock = FakeClock;
    starttick = {1000, 999999};  // 1000999 ms; microseconds truncate per clock
    NowMs = 1000999 + 1234;
    EXPECT_EQ(Core.Mills(), 1234);
    NowMs = 1000999 + (1LL << 32) + 5;
    EXPECT_EQ(Core.Mills(), 5);
}

TEST(Lifetime, SetTitleCopiesAndCuts) {
    Core.SetTitle("Tiny Quellor");
    EXPECT_EQ(Core.GetTitle(), "Tiny Quellor");
    Core.SetTitle(std::string(3000, 't'));
    EXPECT_EQ(Core.GetTitle().size(), sizeof Core.GameTitle - 1);
}

// Begin ends by seeding the random stream from the clock, so that a fresh
// run does not go on from whatever state the stream was left in.
TEST(Lifetime, BeginSeedsTheRandomStream) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Begin opens a window: needs an X server";
    WallClock = FakeClock;
    NowMs = 5000000;  // the clock stands: Mills() is 0 from Begin on
    vRand_Seed = 1234;
    vRand_Count = 70;
    vRand_Plus = 99;
    StartLog();
    Core.Begin(558, "Tiny Quellor");
    Core.Terminate();
    TakeLog();
    EXPECT_EQ(vRand_Seed, 0);
    EXPECT_EQ(vRand_Count, 0);
    EXPECT_EQ(vRand_Plus, 558);
}

TEST(LifetimeDeathTest, WithoutADisplayBeginSaysWhyAndExitsNonZero) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            Core.Begin(558, "Tiny Quellor");
        },
        testing::ExitedWithCode(1), "Tiny Quellor: cannot open a window: .*DISPLAY");
}

}  // namespace
