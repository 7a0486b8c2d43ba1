// The cave generator: check values of known caves, repeatability, and the
// invariants every cave keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "MyGame.h"

namespace {

MyGame& G = ThisGame;

// Builds level `level` of `path` through all eight steps, without drawing.
// `between` runs between the steps (to disturb the random stream).
template <typename F>
void BuildCave(int path, int level, F between) {
    G.FlushGame();
    G.GameNum = 558;
    G.TileSize = 32;
    G.Path = path;
    G.Level = static_cast<float>(level - 1);
    G.LevelStart();
    between();
    G.LevelDig();
    between();
    for (int s = 3; s <= 7; s++) {
        G.LevelFlood(s);
        between();
    }
    G.LevelFurnish();
}
void BuildCave(int path, int level) { BuildCave(path, level, [] {}); }

int Reached() {
    int n = 0;
    for (int y = 0; y < kMapSize; y++)
        for (int x = 0; x < kMapSize; x++)
                if (G.Map[y][x][Cell::FloodDist] > 0) n++;
    return n;
}

struct Place { int row, col; };

// Where item k lies; {-1, -1} when absent, {-2, -2} when placed twice.
Place FindItem(int k) {
    Place c{-1, -1};
    for (int y = 0; y < kMapSize; y++)
        for (int x = 0; x < kMapSize; x++)
            if (G.Map[y][x][Cell::Item] == k) c = (c.row == -1) ? Place{y, x} : Place{-2, -2};
    return c;
}

int TargetOf(int item) {
    int m = static_cast<int>(G.MaxDist), step = m / 8;
    int t = static_cast<int>(step * 0.5 + item * static_cast<double>(step));
    if (t > m - 2) t = m - 2;
    if (t < 2) t = 2;
    return t;
}

}  // namespace

TEST(LevelCheckValues, PathALevel1HazardRows) {
    G.FlushGame();
    G.GameNum = 558;
    G.TileSize = 32;
    G.Path = 1;
    G.LevelStart();
    EXPECT_EQ(G.LevelSeed, 123493);
    EXPECT_EQ(G.Level, 1);
    const float offsets[6] = {1361, 1108, 1438, 1426, 74, 551};
    for (int y = 0; y < 6; y++) EXPECT_EQ(G.Map[y][0][Cell::HazardOffset], offsets[y]) << "row " << y;
    const float speeds[4] = {2.967f, 4.130f, 2.172f, -2.175f};
    for (int y = 0; y < 4; y++) EXPECT_NEAR(G.Map[y][0][Cell::HazardSpeed], speeds[y], 0.001) << "row " << y;
    // Every cell starts as rock, every hazard row within its bounds.
    for (int y = 0; y < kMapSize; y++) {
        EXPECT_GE(G.Map[y][0][Cell::HazardOffset], 0);
        EXPECT_LE(G.Map[y][0][Cell::HazardOffset], 50 * 32);
        EXPECT_GE(std::fabs(G.Map[y][0][Cell::HazardSpeed]), 2);
        EXPECT_LT(std::fabs(G.Map[y][0][Cell::HazardSpeed]), 5);  // limit Path + 3 + Level = 5
        for (int x = 0; x < kMapSize; x++) ASSERT_EQ(G.Map[y][x][Cell::Tile], 1);
    }
    EXPECT_EQ(G.BuildStage, 1);
    EXPECT_EQ(G.PlayerScreenX, -100);
}

TEST(LevelCheckValues, PathALevel1Cave) {
    BuildCave(1, 1);
    EXPECT_EQ(G.MaxDist, 128);
    EXPECT_EQ(Reached(), 1530);
    EXPECT_NEAR(G.BgHue, 306.224, 0.001);
    const Place gems[kGems] = {{101, 79}, {104, 66}, {123, 97}, {130, 88}, {83, 47}};
    for (int k = ItemKind::FirstGem; k <= ItemKind::LastGem; k++) {
        Place c = FindItem(k);
        EXPECT_EQ(c.row, gems[k - ItemKind::FirstGem].row) << "gem " << k;
        EXPECT_EQ(c.col, gems[k - ItemKind::FirstGem].col) << "gem " << k;
    }
    Place exit = FindItem(ItemKind::Exit);
    EXPECT_EQ(exit.row, 146);
    EXPECT_EQ(exit.col, 82);
}

TEST(LevelCheckValues, PathBLevel1Cave) {
    BuildCave(2, 1);
    EXPECT_EQ(G.LevelSeed, 246949);
    EXPECT_EQ(G.MaxDist, 101);
    EXPECT_EQ(Reached(), 1758);
    Place exit = FindItem(ItemKind::Exit);
    EXPECT_EQ(exit.row, 93);
    EXPECT_EQ(exit.col, 143);
}

TEST(LevelRepeatability, SameLevelSameCaveWhateverCameBefore) {
    BuildCave(1, 3);
    std::vector<float> first(&G.Map[0][0][0], &G.Map[0][0][0] + kMapSize * kMapSize * Cell::Count);
    float hue = G.BgHue;

    // Another level in between, then the same one with random draws thrown
    // in between the steps: the reseeding makes both irrelevant.
    BuildCave(2, 5);
    BuildCave(1, 3, [] { G.Rnd(0, 1); G.Rand(3, 9); });
    EXPECT_EQ(0, std::memcmp(first.data(), &G.Map[0][0][0], first.size() * sizeof(float)));
    EXPECT_EQ(G.BgHue, hue);

    BuildCave(1, 4);
    EXPECT_NE(0, std::memcmp(first.data(), &G.Map[0][0][0], first.size() * sizeof(float)));
}

// The furnishing's position draws are run ahead during the earlier steps
// (with other draws in between, as particles make them) and consumed in the
// last one. The cave, the hue and the stream left behind must be exactly
// those of drawing everything live in the last step: level 1 ends inside
// the kept draws; level 11 (407,334 draws) needs more than are kept and
// goes on live in blocks, also with the store cut shorter: ending inside a
// block, and ending exactly at a block's end.
TEST(LevelRepeatability, DrawsRunAheadGiveTheLiveCaveAndStream) {
    struct Outcome {
        std::vector<float> map;
        float hue;
        int stream[5];
        int used;
    };
    enum Keep { kNone, kAll, kFirst100000, kWholeBlocksLive };
    auto build = [](int level, Keep keep, int used) {
        G.FlushGame();
        G.GameNum = 558;
        G.TileSize = 32;
        G.Path = 1;
        G.Level = static_cast<float>(level - 1);
        G.LevelStart();
        G.LevelDig();
        G.Rnd(0, 5);
        for (int s = 3; s <= 7; s++) {
            G.LevelFlood(s);
            G.Rand(1, 9);
        }
        // A store cut short to its first n draws: the stream after them is
        // that at the mark before them, drawn on to the cut.
        auto cut = [](int n) {
            MyGame::SetStream(G.AheadMark[n / 64]);
            for (int i = 0; i < n % 64; i++) G.Rand(0, 250);
            G.AheadEnd = MyGame::GetStream();
            G.AheadCount = n;
        };
        if (keep == kNone) G.AheadCount = -1;  // nothing kept: all drawn live
        if (keep == kFirst100000) cut(100000);
        if (keep == kWholeBlocksLive) {
            // The longest store (within what was kept) that leaves a whole
            // number of live blocks to draw.
            int blocks = (used - G.AheadCount + MyGame::kLiveBlock - 1) / MyGame::kLiveBlock;
            cut(used - blocks * MyGame::kLiveBlock);
        }
        G.LevelFurnish();
        Outcome o{std::vector<float>(&G.Map[0][0][0], &G.Map[0][0][0] + kMapSize * kMapSize * Cell::Count), G.BgHue,
                  {vRand_Seed, vRand_Count, vRand_Bit, vRand_Plus, vRand_Out}, G.AheadUsed};
        return o;
    };
    for (int level : {1, 11}) {
        SCOPED_TRACE(level);
        Outcome live = build(level, kNone, 0);
        EXPECT_TRUE(G.AheadLive);
        Outcome kept = build(level, kAll, 0);
        EXPECT_EQ(G.AheadLive, level == 11) << "only level 11 needs more than the kept draws";
        std::vector<std::pair<const char*, Outcome>> variants = {{"all kept", kept}};
        if (level == 11) {
            EXPECT_GT(kept.used, 400000);
            variants.push_back({"first 100000 kept", build(level, kFirst100000, 0)});
            EXPECT_TRUE(G.AheadLive);
            variants.push_back({"whole live blocks", build(level, kWholeBlocksLive, kept.used)});
            EXPECT_TRUE(G.AheadLive);
        }
        for (const auto& [name, o] : variants) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(live.map == o.map);
            EXPECT_EQ(live.hue, o.hue);
            EXPECT_EQ(live.used, o.used);
            for (int k = 0; k < 5; k++) EXPECT_EQ(live.stream[k], o.stream[k]) << "stream value " << k;
        }
    }
}

TEST(LevelInvariants, EveryCaveKeepsItsRules) {
    for (int path = 1; path <= 2; path++) {
        for (int level = 1; level <= 8; level++) {
            SCOPED_TRACE(testing::Message() << "path " << path << " level " << level);
            G.FlushGame();
            G.GameNum = 558;
            G.TileSize = 32;
            G.Path = path;
            G.Level = static_cast<float>(level - 1);
            G.LevelStart();
            G.LevelDig();
            // Diggers stay in columns 2..248; shafts start above row 200 and
            // below row 21, so the top ten and the bottom 41 rows stay rock.
            for (int n = 10; n <= 13; n++) {
                EXPECT_GE(G.Obj[n][1], 2);
                EXPECT_LE(G.Obj[n][1], 248);
            }
            for (int y = 0; y < kMapSize; y++)
                for (int x = 0; x < kMapSize; x++)
                    if (y < 10 || y > 208 || x == 0) {
                        ASSERT_EQ(G.Map[y][x][Cell::Tile], 1) << "cell " << y << "," << x;
                    }
            EXPECT_EQ(G.Map[101][100][Cell::FloodDist], 1);
            for (int s = 3; s <= 7; s++) G.LevelFlood(s);
            G.LevelFurnish();

            EXPECT_GT(G.MaxDist, 16);
            EXPECT_EQ(G.Map[101][100][Cell::FloodDist], 1);
            int deepest = 0, reachedWithDistance = 0;
            for (int y = 0; y < kMapSize; y++) {
                for (int x = 0; x < kMapSize; x++) {
                    const float* c = G.Map[y][x];
                    if (y == 0 || x == 0) {
                        ASSERT_EQ(c[Cell::FloodDist], 0);
                        ASSERT_EQ(c[Cell::Tile], 1);
                    }
                    if (c[Cell::FloodDist] == 0) { ASSERT_EQ(c[Cell::Tile], 1) << "unreached cell left open"; }
                    if (c[Cell::FloodDist] > 0) reachedWithDistance++;
                    if (c[Cell::FloodDist] > deepest) deepest = static_cast<int>(c[Cell::FloodDist]);
                    if (c[Cell::FloodDist] > 1) { ASSERT_EQ(c[Cell::Tile], 0) << "flooded a solid cell"; }
                    if (c[Cell::Pickup] > 0) { ASSERT_GT(c[Cell::FloodDist], 0) << "pickup outside the cave"; }
                }
            }
            EXPECT_EQ(deepest, G.MaxDist);
            EXPECT_GT(reachedWithDistance, 100);
            for (int k = ItemKind::FirstGem; k <= ItemKind::LastGem; k++) {
                Place c = FindItem(k);
                ASSERT_GE(c.row, 0) << "gem " << k;
                EXPECT_EQ(G.Map[c.row][c.col][Cell::FloodDist], TargetOf(k)) << "gem " << k;
            }
            Place e = FindItem(ItemKind::Exit);
            ASSERT_GE(e.row, 0);
            EXPECT_LT(std::abs(G.Map[e.row][e.col][Cell::FloodDist] - TargetOf(ItemKind::Exit)), 8);
            EXPECT_TRUE(G.isSolid(static_cast<int>(G.Map[e.row + 1][e.col][Cell::Tile])));
            int pickups = 0;
            for (int y = 0; y < kMapSize; y++)
                for (int x = 0; x < kMapSize; x++) pickups += G.Map[y][x][Cell::Pickup] > 0;
            EXPECT_EQ(pickups, 25);
        }
    }
}

// A cave of one corridor: row 100, columns 100..107, above the start's
// ledge. Every target is 2, only one cell has that distance, so the bounded
// placement has to fall back to the nearest distances.
TEST(LevelTinyCave, ItemsFallBackToNearestDistanceAndTheExitStaysReachable) {
    for (int run = 0; run < 2; run++) {
        G.FlushGame();
        G.GameNum = 558;
        G.LevelSeed = 99;
        for (int y = 0; y < kMapSize; y++)
            for (int x = 0; x < kMapSize; x++) G.Map[y][x][Cell::Tile] = 1;
        G.Map[101][100][Cell::Tile] = 2;
        for (int x = 100; x <= 107; x++) G.Map[100][x][Cell::Tile] = 0;
        G.Map[101][100][Cell::FloodDist] = 1;
        for (int s = 3; s <= 7; s++) G.LevelFlood(s);
        ASSERT_EQ(G.MaxDist, 9);
        ASSERT_EQ(Reached(), 9);
        G.LevelFurnish();

        for (int k = ItemKind::FirstGem; k <= ItemKind::LastGem; k++) {
            Place c = FindItem(k);
            ASSERT_GE(c.row, 0) << "gem " << k;
            EXPECT_EQ(G.Map[c.row][c.col][Cell::FloodDist], k + 1) << "gem " << k;
        }
        Place e = FindItem(ItemKind::Exit);
        ASSERT_EQ(e.row, 100);
        EXPECT_GE(e.col, 105);  // an open cell left; never the start's ledge
        EXPECT_EQ(G.Map[e.row][e.col][Cell::Tile], 0);
        int pickups = 0;
        for (int x = 100; x <= 107; x++) pickups += G.Map[100][x][Cell::Pickup] > 0;
        pickups += G.Map[101][100][Cell::Pickup] > 0;
        EXPECT_EQ(pickups, 3);  // the start ledge and the two open cells left
    }
}

TEST(LevelTinyCave, NothingReachedButTheStartPlacesNothingAndEnds) {
    G.FlushGame();
    G.LevelSeed = 5;
    for (int y = 0; y < kMapSize; y++)
        for (int x = 0; x < kMapSize; x++) G.Map[y][x][Cell::Tile] = 1;
    G.Map[101][100][Cell::FloodDist] = 1;
    for (int s = 3; s <= 7; s++) G.LevelFlood(s);
    EXPECT_EQ(G.MaxDist, 0);
    G.LevelFurnish();
    for (int k = ItemKind::FirstGem; k <= ItemKind::Exit; k++) EXPECT_EQ(FindItem(k).row, -1) << "item " << k;
    EXPECT_EQ(G.Map[101][100][Cell::Pickup], 1);  // the one reached cell takes a pickup
}

TEST(GameState, FlushClearsPlayStateAndSolidity) {
    G.Map[5][6][7] = 3;
    G.Obj[5][0] = 100;
    G.Particles[255][Particle::Kind] = ParticleKind::Points;
    G.CamX = 10;
    G.ScrollY = -4;
    G.Paused = 1;
    G.EndState = Ending::GameOver;
    G.EndTime = 50;
    G.FlushGame();
    const float* m = &G.Map[0][0][0];
    for (size_t i = 0; i < sizeof G.Map / sizeof(float); i++) ASSERT_EQ(m[i], 0);
    for (int r = 0; r < 103; r++)
        for (int k = 0; k < 10; k++) ASSERT_EQ(G.Obj[r][k], 0);
    for (int p = 0; p < 260; p++) ASSERT_EQ(G.Particles[p][Particle::Kind], 0);
    EXPECT_EQ(G.Score, 0);
    EXPECT_EQ(G.CamX, 0);
    EXPECT_EQ(G.ScrollY, 0);
    EXPECT_EQ(G.Paused, 0);
    EXPECT_EQ(G.EndState, Ending::None);
    EXPECT_EQ(G.EndTime, 0);

    const int tiles[6] = {-1, 0, 1, 2, 3, 7};
    const int solid[6] = {0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(G.isSolid(tiles[i]), solid[i]) << tiles[i];

    G.LockKeys();
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(G.KeyLock[i], 1);
        ASSERT_EQ(G.KeyLockB[i], 1);
    }
}
