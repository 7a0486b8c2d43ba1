// The seeded random stream, checked against the generator written out step by step.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "VelkCore.h"

// Clock reference that the time stream reads from; moving its seconds far forward or back makes
// the clock reading go negative or wrap.
extern timeval starttick;

namespace {

VelkCore Core;  // the scratch ring makes it too big for the stack

// A seed and the first raw outputs expected from it, one per draw.
struct RawCase {
    int seed;
    std::vector<int> raws;
};

TEST(Random, FirstRawValuesAfterSeeding) {
    const RawCase cases[] = {
        {0, {177856, 1297285, 1027091, 354517, 292250}},
        {12345, {594787, 410702, 397636, 1221241, 32639}},
    };
    // Seeding folds the game number into the plus state, so the expected raw values hold only for
    // game 558.
    Core.GameNum = 558;
    for (const RawCase& c : cases) {
        Core.SeedRnd(c.seed);
        for (size_t i = 0; i < c.raws.size(); ++i) {
            // The bounds do not matter here; only the raw value left in vRand_Out is checked.
            Core.Rnd(1);
            EXPECT_EQ(vRand_Out, c.raws[i]) << "seed " << c.seed << " draw " << i;
        }
    }
}

// The generator written out step by step in the plain 32-bit-signed,
// truncating-remainder form it is defined in, valid for non-negative seeds.
struct ReferenceStream {
    // These mirror vRand_Seed, vRand_Count, vRand_Bit, vRand_Plus and vRand_Out, and the
    // constructor sets them as SeedRnd does: bit is seed % 256 and plus is gameNum + seed / 256,
    // so seed 123493 with game 558 gives bit 101 and plus 1040.
    int seed, count = 0, bit, plus, out = 0;
    ReferenceStream(int s, int gameNum) : seed(s), bit(s % 256), plus(gameNum + s / 256) {}
    int T(int i) const { return vRand_Txt[i]; }
    // Each draw adds 7 to the counter and steps bit three times and plus twice. Because out is
    // below 371716 before the last step, out * 1024 + plus stays under about 396 million and fits
    // a signed int. The final remainder keeps out in 0..1310724.
    void Draw() {
        count += 7;
        bit = (bit + plus) % 256;
        plus = (T(bit) + count + plus) % 13817278;
        bit = (bit + plus) % 256;
        plus = (T(bit) + plus + seed) % 15215178;
        bit = (bit + plus + count) % 256;
        out = T(bit) + T(count % 256);
        out = (out * 16 + bit + count) % 371716;
        out = (out * 1024 + plus) % 1310725;
    }
};

// startCount lets a run begin with the counter far along without making hundreds of millions of
// draws.
TEST(Random, FollowsTheDefinitionOverLongRuns) {
    struct Case {
        int seed, gameNum, startCount;
    };
    const Case cases[] = {
        {0, 558, 0},           {12345, 558, 0},         {123493, 558, 0}, {246949, 558, 0},
        {2000000000, 558, 0},  {987654321, 1, 0},       {77, 0, 0},
        {4321, 558, 1750000000},  // as after 250 million draws
        {2000000000, 558, 10 * 13817278 - 140000},  // the counter's remainder near its top
    };
    for (const Case& c : cases) {
        Core.GameNum = c.gameNum;
        Core.SeedRnd(c.seed);
        ReferenceStream ref(c.seed, c.gameNum);
        // The counter is set after seeding, and on both sides, because SeedRnd resets it to 0.
        vRand_Count = ref.count = c.startCount;
        for (int i = 0; i < 20000; ++i) {
            Core.Rnd(1);
            ref.Draw();
            ASSERT_EQ(vRand_Out, ref.out) << "seed " << c.seed << " draw " << i;
            ASSERT_EQ(vRand_Bit, ref.bit) << "seed " << c.seed << " draw " << i;
            ASSERT_EQ(vRand_Plus, ref.plus) << "seed " << c.seed << " draw " << i;
        }
    }
}

// Pins the stream and the integer scaling together: any change to either shifts these ten dice.
TEST(Random, TenDiceAfterSeedZero) {
    Core.GameNum = 558;
    Core.SeedRnd(0);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(Core.Rand(1, 6));
    EXPECT_EQ(got, (std::vector<int>{1, 6, 5, 2, 2, 4, 5, 3, 3, 1}));
}

// Only the game number differs between the two draws, so its share in the starting plus value
// alone must change the first output.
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

// Each tRnd or tRand advances only vRand_tSeed, by one, so the main stream replays exactly after
// reseeding.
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
    // SeedRnd clears the counter and the last output but leaves the time stream's seed as it was.
    EXPECT_EQ(vRand_Count, 0);
    EXPECT_EQ(vRand_Out, 0);
    EXPECT_EQ(vRand_tSeed, 77);
    Core.Rand(10);
    EXPECT_EQ(vRand_Count, 7);
}

// All 1310725 raw values are scaled; the counts add up as 5 * 218458 + 218435. Slots 0 and 7 would
// catch values below 1 or above 6.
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
    // The float scale is half-open: the highest raw value stays below the upper bound, and raw 0
    // gives the lower bound exactly.
    EXPECT_LT(vRand_Scale(1310724, 0, 1), 1.0f);
    EXPECT_EQ(vRand_Scale(0, 2.5f, 7), 2.5f);
}

TEST(Random, DrawsStayInRange) {
    Core.GameNum = 558;
    Core.SeedRnd(99);
    for (int i = 0; i < 2000; ++i) {
        // Rnd draws from the half-open range [lo, hi), while Rand includes both ends.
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
    // The single-bound Rand(6) counts from 0, so 500 draws are expected to reach all seven values
    // 0 to 6.
    for (int i = 0; i < 500; ++i) seen.insert(Core.Rand(6));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Random, DrawCounterRestartsFromZeroInsteadOfGoingNegative) {
    Core.GameNum = 558;
    Core.SeedRnd(5);
    // One draw brings the counter to INT_MAX exactly. The next draw restarts it at 0 instead of
    // overflowing into negative values, and counting then goes on from 7.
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
    // The reference stream cannot serve here, because C++'s truncating % gives negative remainders
    // for negative seeds. Only the ranges are checked.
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
                // Jumping to INT_MAX - 20 makes the counter restart three draws later, inside the
                // checked run.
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

// The batched fill must give exactly the draws and the final state of as
// many single Rand calls: the caves are built from it.
TEST(Random, FillingBytesEqualsSingleDraws) {
    struct Case {
        const char* name;
        int gameNum, seed;
        // The fill is compared with the same number of single Rand calls from the same seed and
        // counter.
        int startCount;  // -1: as seeded
        float lo, hi;
        int n;
    };
    const Case cases[] = {
        {"a cave's furnishing", 558, 123493, -1, 0, 250, 70000},
        {"dice", 558, 12345, -1, 1, 6, 5000},
        {"a single value", 558, 7, -1, 3, 3, 100},
        {"a large seed starts off the usual path", 558, 2000000000, -1, 0, 250, 3000},
        {"a negative seed goes a draw at a time", 558, -1000, -1, 0, 250, 3000},
        {"the counter restarts within the fill", 558, 99, INT_MAX - 7 * 1000 - 3, 0, 250, 3000},
        {"a huge game number", INT_MAX, 5, -1, 0, 250, 3000},
    };
    std::vector<unsigned char> filled;
    for (const Case& c : cases) {
        Core.GameNum = c.gameNum;
        Core.SeedRnd(c.seed);
        if (c.startCount >= 0) vRand_Count = c.startCount;
        std::vector<int> single;
        for (int i = 0; i < c.n; ++i) single.push_back(Core.Rand(c.lo, c.hi));
        // The five state values after the single draws; the fill must end in exactly this state.
        const int want[5] = {vRand_Seed, vRand_Count, vRand_Bit, vRand_Plus, vRand_Out};

        // Reseeding and setting the same counter start the fill from the state the single draws
        // began with.
        Core.SeedRnd(c.seed);
        if (c.startCount >= 0) vRand_Count = c.startCount;
        // The buffer is reused across cases; assign resizes it and clears it to 0.
        filled.assign(c.n, 0);
        // In uneven pieces, as the build spreads them over its steps.
        for (int done = 0, piece = 1; done < c.n; piece = piece * 3 + 1) {
            int k = std::min(piece, c.n - done);
            // The bounds in these cases keep every value within 0..250, so each one fits a byte.
            vRand_FillBytes(filled.data() + done, k, c.lo, c.hi);
            done += k;
        }
        const int got[5] = {vRand_Seed, vRand_Count, vRand_Bit, vRand_Plus, vRand_Out};
        for (int i = 0; i < c.n; ++i) ASSERT_EQ(filled[i], single[i]) << c.name << ", draw " << i;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], want[k]) << c.name << ", state " << k;
    }
}

TEST(Random, TimeStreamStaysInRangeWhateverTheClockSays) {
    Core.GameNum = 558;
    // Leaves the main stream in an extreme state first, to show the time stream does not depend on
    // it.
    Core.SeedRnd(INT_MIN);
    Core.Rnd(1);
    // A reference far in the future makes the clock read negative; one far
    // in the past makes it wrap.
    timeval now;
    gettimeofday(&now, nullptr);
    // The current time, one far in the future, the epoch, and one far in the past.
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
    // From INT_MAX, one time draw restarts the time seed at 0 rather than letting it overflow.
    vRand_tSeed = INT_MAX;
    Core.tRnd(1);
    EXPECT_EQ(vRand_tSeed, 0);
}

}  // namespace
