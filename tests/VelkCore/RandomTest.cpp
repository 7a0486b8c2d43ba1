#include <gtest/gtest.h>

#include <sys/time.h>

#include <climits>
#include <set>
#include <vector>

#include "VelkCore.h"

extern timeval starttick;

namespace {

VelkCore Core;  // the scratch ring makes it too big for the stack

struct RawCase {
    int seed;
    std::vector<int> raws;
};

TEST(Random, FirstRawValuesAfterSeeding) {
    const RawCase cases[] = {
        {0, {177856, 1297285, 1027091, 354517, 292250}},
        {12345, {594787, 410702, 397636, 1221241, 32639}},
    };
    Core.GameNum = 558;
    for (const RawCase& c : cases) {
        Core.SeedRnd(c.seed);
        for (size_t i = 0; i < c.raws.size(); ++i) {
            Core.Rnd(1);
            EXPECT_EQ(vRand_Out, c.raws[i]) << "seed " << c.seed << " draw " << i;
        }
    }
}

TEST(Random, TenDiceAfterSeedZero) {
    Core.GameNum = 558;
    Core.SeedRnd(0);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(Core.Rand(1, 6));
    EXPECT_EQ(got, (std::vector<int>{1, 6, 5, 2, 2, 4, 5, 3, 3, 1}));
}

TEST(Random, GameNumberChangesTheSequence) {
    Core.GameNum = 558;
    Core.SeedRnd(0);
    Core.Rnd(1);
    int a = vRand_Out;
    Core.GameNum = 559;
    Core.SeedRnd(0);
    Core.Rnd(1);
    EXPECT_NE(vRand_Out, a);
}

TEST(Random, ReseedingRestartsTheSequenceAndTheTimeStreamLeavesItAlone) {
    Core.GameNum = 558;
    Core.SeedRnd(246949);
    std::vector<float> first;
    for (int i = 0; i < 50; ++i) first.push_back(Core.Rnd(0, 100));
    Core.SeedRnd(246949);
    for (int i = 0; i < 50; ++i) {
        int tSeed = vRand_tSeed;
        Core.tRnd(0, 100);  // interleaved cosmetic draws
        Core.tRand(1, 6);
        EXPECT_EQ(vRand_tSeed, tSeed + 2);
        EXPECT_EQ(Core.Rnd(0, 100), first[i]) << "draw " << i;
    }
}

TEST(Random, SeedingSetsTheState) {
    Core.GameNum = 558;
    vRand_tSeed = 77;
    Core.SeedRnd(123493);
    EXPECT_EQ(vRand_Seed, 123493);
    EXPECT_EQ(vRand_Bit, 123493 % 256);
    EXPECT_EQ(vRand_Plus, 558 + 123493 / 256);
    EXPECT_EQ(vRand_Count, 0);
    EXPECT_EQ(vRand_Out, 0);
    EXPECT_EQ(vRand_tSeed, 77);
    Core.Rand(10);
    EXPECT_EQ(vRand_Count, 7);
}

TEST(Random, ScalingIsSingleForEveryRawValue) {
    // Over every raw value, Rand(1, 6) is near-even: 218458 each for 1 to 5
    // and 218435 for 6; nothing falls outside.
    std::vector<int> counts(8, 0);
    for (int raw = 0; raw <= 1310724; ++raw) {
        int v = vRand_ScaleInt(raw, 1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v];
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 218458, 218458, 218458, 218458, 218458, 218435, 0}));
}

TEST(Random, ScalingEdgeCases) {
    struct Case {
        int raw;
        float lo, hi;
        int want;
    };
    // Reversed bounds draw between 2.9999 and 5: 5 only for raw 0, 2 for the
    // 65 highest raw values, 3 or 4 otherwise.
    const Case cases[] = {
        {0, 5, 2, 5},       {1, 5, 2, 4},        {655362, 5, 2, 3},   {1310659, 5, 2, 3},
        {1310660, 5, 2, 2}, {1310724, 5, 2, 2},  {0, 0, 0, 0},        {1310724, 0, 0, 0},
        {0, -3, 3, -3},     {1310724, -3, 3, 3}, {1310724, 0, 9, 9},  {655362, 0, 9, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vRand_ScaleInt(c.raw, c.lo, c.hi), c.want)
            << "raw " << c.raw << " bounds " << c.lo << ".." << c.hi;
    EXPECT_LT(vRand_Scale(1310724, 0, 1), 1.0f);
    EXPECT_EQ(vRand_Scale(0, 2.5f, 7), 2.5f);
}

TEST(Random, DrawsStayInRange) {
    Core.GameNum = 558;
    Core.SeedRnd(99);
    for (int i = 0; i < 2000; ++i) {
        float f = Core.Rnd(-2, 3);
        ASSERT_GE(f, -2.0f);
        ASSERT_LT(f, 3.0f);
        int r = Core.Rand(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
    }
    EXPECT_EQ(Core.Rnd(4, 4), 4.0f);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Core.Rand(0, 0), 0);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(Core.Rand(6));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Random, DrawCounterRestartsFromZeroInsteadOfGoingNegative) {
    Core.GameNum = 558;
    Core.SeedRnd(5);
    vRand_Count = INT_MAX - 7;
    Core.Rnd(1);
    EXPECT_EQ(vRand_Count, INT_MAX);
    Core.Rnd(1);
    EXPECT_EQ(vRand_Count, 0);
    Core.Rnd(1);
    EXPECT_EQ(vRand_Count, 7);
}

// Seeds and counters outside the range the game uses must still keep every
// table index inside the table and every output in range.
TEST(Random, AnySeedKeepsTheStateInsideTheTable) {
    const int seeds[] = {INT_MIN, INT_MIN + 1, -1000000, -256, -255, -1, 0,
                         2000000000, 2100000000, INT_MAX - 1, INT_MAX};
    const int gameNums[] = {558, 0, -558, INT_MAX, INT_MIN};
    for (int gameNum : gameNums) {
        for (int seed : seeds) {
            Core.GameNum = gameNum;
            Core.SeedRnd(seed);
            ASSERT_GE(vRand_Bit, 0);
            ASSERT_LE(vRand_Bit, 255);
            for (int i = 0; i < 300; ++i) {
                if (i == 150) vRand_Count = INT_MAX - 20;  // and past the counter's end
                float f = Core.Rnd(0, 1);
                ASSERT_TRUE(vRand_Bit >= 0 && vRand_Bit <= 255) << seed << " " << i;
                ASSERT_TRUE(vRand_Out >= 0 && vRand_Out <= 1310724) << seed << " " << i;
                ASSERT_TRUE(vRand_Plus >= 0 && vRand_Plus < 15215178) << seed << " " << i;
                ASSERT_TRUE(f >= 0.0f && f < 1.0f) << seed << " " << i;
            }
        }
    }
}

TEST(Random, TimeStreamStaysInRangeWhateverTheClockSays) {
    Core.GameNum = 558;
    Core.SeedRnd(INT_MIN);
    Core.Rnd(1);
    // A reference far in the future makes the clock read negative; one far
    // in the past makes it wrap.
    timeval now;
    gettimeofday(&now, nullptr);
    const time_t refs[] = {now.tv_sec, now.tv_sec + 3000000, 0, now.tv_sec - 2000000};
    for (time_t ref : refs) {
        starttick.tv_sec = ref;
        for (int i = 0; i < 300; ++i) {
            float f = Core.tRnd(10, 20);
            ASSERT_TRUE(f >= 10.0f && f < 20.0f) << f;
            int r = Core.tRand(1, 6);
            ASSERT_TRUE(r >= 1 && r <= 6) << r;
        }
    }
    vRand_tSeed = INT_MAX;
    Core.tRnd(1);
    EXPECT_EQ(vRand_tSeed, 0);
}

}  // namespace
