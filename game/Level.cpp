// The cave generator. A level is built over eight updates so that no single
// frame stalls: step 1 seeds and clears, step 2 carves, steps 3 to 7 flood
// outwards from the start, step 8 furnishes. This file holds only the
// computation up to the "Build steps" section near the end, so the caves
// can be built and checked without a window.
//
// Every random draw comes from the seeded stream after SeedRnd(LevelSeed):
// the same path and level always give the same cave, bit for bit.

#include "MyGame.h"

#include <cstdlib>
#include <cstring>

namespace {

const int kSize = kMapSize;
// Position draws allowed per item before the deterministic fallback; a
// normal cave needs a few thousand at most.
const long kMaxDraws = 2000000;

// Tile of a cell; the callers keep y and x within the grid.
inline float& CellTile(MyGame& g, int y, int x) { return g.Map[y][x][Cell::Tile]; }

// A shaft may be cut through rows cy + dir * r (r = 0..7) only if each of
// those rows has at least two non-ledge cells among cx - 1 .. cx + 1: this
// keeps diggers from cutting through the ledges earlier shafts left.
bool ShaftAllowed(MyGame& g, int cx, int cy, int dir, int len) {
    for (int r = 0; r < len; r++) {
        int row = cy + dir * r;
        int open = 0;
        for (int c = cx - 1; c <= cx + 1; c++)
            if (CellTile(g, row, c) != 2) open++;
        if (open < 2) return false;
    }
    return true;
}

inline void ClearIfRockOrEmpty(MyGame& g, int y, int x) {
    float& t = CellTile(g, y, x);
    if (t == 0 || t == 1) t = 0;
}

inline void LedgeIfRock(MyGame& g, int y, int x) {
    float& t = CellTile(g, y, x);
    if (t == 1) t = 2;
}

}  // namespace

void MyGame::LevelStart() { LevelStartWith(false, 0); }

void MyGame::LevelStart(int seed) { LevelStartWith(true, seed); }

void MyGame::LevelStartWith(bool forced, int forcedSeed) {
    BuildStage = 1;
    BonusLifeGiven = 0;
    ItemGot[ItemKind::FirstGem] = 0;
    PlayerScreenX = PlayerScreenY = -100;
    Level += 1;
    // Single precision on purpose: the seed of a level is part of what makes
    // "Path A" the same cave sequence everywhere.
    float seed = 37.0f * Level + static_cast<float>(Path) * 123456.0f;
    LevelSeed = static_cast<int>(seed);
    if (Path == 3) LevelSeed = Mills();
    if (forced) LevelSeed = forcedSeed;  // the cave viewer replays a seed
    SeedRnd(LevelSeed);

    PlayerX = PlayerY = 100;
    PlayerOffX = PlayerOffY = 0;
    VelY = 0;

    // Later levels and harder paths get faster hazards.
    int limit = static_cast<int>(Path + 3 + Level);
    if (limit > 10) limit = 10;
    for (int y = 0; y < kSize; y++) {
        std::memset(Map[y], 0, sizeof Map[y]);
        for (int x = 0; x < kSize; x++) Map[y][x][Cell::Tile] = 1;
        float* row = Map[y][0];
        row[Cell::HazardOffset] = static_cast<float>(Rand(0, 50 * TileSize));  // anywhere in the 50-cell span
        row[Cell::HazardSpeed] = Rnd(2, static_cast<float>(limit));
        if (TileSize < 24) row[Cell::HazardSpeed] /= 2;
        if (Rnd(0, 10) < 5) row[Cell::HazardSpeed] = -row[Cell::HazardSpeed];
    }
    // A new build keeps no draws of an earlier one.
    AheadCount = -1;
    RunAhead(kAheadPerStep);
}

void MyGame::LevelDig() {
    // Reseeded so the carving does not depend on the draws of step 1.
    SeedRnd(LevelSeed);
    for (int n = 10; n <= 19; n++) {
        float* d = Obj[n];
        d[1] = 100;
        d[2] = 100;
        d[3] = (n % 2 == 0) ? 1 : -1;
        d[4] = static_cast<float>(Rand(4, 12));
        d[6] = static_cast<float>(Rand(3, 4));
    }
    const int len = 8;
    for (int pass = 0; pass < 500; pass++) {
        for (int n = 10; n <= 13; n++) {
            float* d = Obj[n];
            float& x = d[1];
            float& y = d[2];
            float& dx = d[3];
            float& cool = d[4];
            float& head = d[6];

            int a = Rand(1, 7);
            Rand(5, 8);  // drawn and unused: it keeps the stream's order
            if (Rnd(0, 10) < 7 &&
                CellTile(*this, static_cast<int>(y), static_cast<int>(x + dx)) != 2) {
                x += dx;
                cool -= 1;
            }
            if (x < 2) x = 2;
            if (x > 248) x = 248;
            int cx = static_cast<int>(x);
            int cy = static_cast<int>(y);

            if ((a == 4 || a == 5) && cool < 1 && cy > 20 &&
                ShaftAllowed(*this, cx, cy, -1, len)) {
                int side = Rand(0, 1);
                for (int r = 0; r < len; r++) {
                    if (r > 0) y = static_cast<float>(static_cast<int>(y - 1));
                    for (int c = cx - 1; c <= cx + 1; c++) ClearIfRockOrEmpty(*this, cy - r, c);
                    if (r == 4 && side == 0) CellTile(*this, cy - 4, cx - 1) = 2;
                    if (r == 5 && side == 1) CellTile(*this, cy - 5, cx + 1) = 2;
                }
                cy = static_cast<int>(y);
                cool = static_cast<float>(Rand(4, 10));
            }
            if ((a == 6 || a == 7) && cool < 1 && cy < 200 &&
                ShaftAllowed(*this, cx, cy, 1, len)) {
                int side = Rand(0, 1);
                for (int r = 0; r < len; r++) {
                    y = static_cast<float>(static_cast<int>(y + 1));
                    for (int c = cx - 1; c <= cx + 1; c++) ClearIfRockOrEmpty(*this, cy + r, c);
                    if (r == 5 && side == 0) CellTile(*this, cy + 5, cx - 1) = 2;
                    if (r == 4 && side == 1) CellTile(*this, cy + 4, cx + 1) = 2;
                }
                cy = static_cast<int>(y);
                cool = static_cast<float>(Rand(4, 10));
            }

            cx = static_cast<int>(x);
            cy = static_cast<int>(y);
            x = static_cast<float>(cx);
            y = static_cast<float>(cy);

            int room = static_cast<int>(head);
            for (int c = cx - 1; c <= cx + 1; c++) {
                for (int r = cy; r > cy - room; r--) {
                    float& t = CellTile(*this, r, c);
                    if (t == 2) break;
                    if (t == 1) t = 0;
                }
            }
            int cb = static_cast<int>(cx - dx);
            LedgeIfRock(*this, cy + 1, cx);
            LedgeIfRock(*this, cy - room, cx);
            LedgeIfRock(*this, cy + 1, cb);
            LedgeIfRock(*this, cy - room, cb);

            if (a == 1) dx = -1;
            if (a == 2) dx = 1;
            if (a == 3) head = static_cast<float>(Rand(3, 4));
        }
    }
    Map[101][100][Cell::FloodDist] = 1;  // the flood starts under the player's feet
    MaxDist = 0;
    RunAhead(kAheadPerStep);
}

void MyGame::LevelFlood(int stage) {
    // Each of the stages 3..7 spreads the breadth-first flood by 50 waves
    // (stage 3 starts at wave 2). Wave d gives distance d to every empty,
    // unreached cell next to a cell of distance d - 1. Instead of scanning
    // the square around the start for every wave, the cells of the last wave
    // are collected once and the flood then walks only its frontier: the
    // distances are the same, since a cell reached at wave d lies within
    // d - 1 steps of the start and so always inside that square.
    int first = static_cast<int>((stage - 3) * 50 + 1);
    if (first < 2) first = 2;
    int last = static_cast<int>((stage - 2) * 50);
    if (last < first) return;

    int* cur = FloodFront[0];
    int* next = FloodFront[1];
    int ncur = 0;
    const float seedDist = static_cast<float>(first - 1);
    for (int y = 1; y < kSize; y++)
        for (int x = 1; x < kSize; x++)
            if (Map[y][x][Cell::FloodDist] == seedDist) cur[ncur++] = y * kSize + x;

    int farthest = 0;
    static const int kDy[4] = {0, 0, -1, 1};
    static const int kDx[4] = {-1, 1, 0, 0};
    for (int d = first; d <= last && ncur > 0; d++) {
        int nnext = 0;
        const float fd = static_cast<float>(d);
        for (int i = 0; i < ncur; i++) {
            int cy = cur[i] / kSize, cx = cur[i] % kSize;
            for (int k = 0; k < 4; k++) {
                int y = cy + kDy[k], x = cx + kDx[k];
                // Only cells 1..249 take a distance: row 0 and column 0
                // stay rock whatever lies next to them.
                if (y < 1 || y >= kSize || x < 1 || x >= kSize) continue;
                float* cell = Map[y][x];
                if (cell[Cell::FloodDist] != 0 || cell[Cell::Tile] != 0) continue;
                cell[Cell::FloodDist] = fd;
                next[nnext++] = y * kSize + x;
                farthest = d;
            }
        }
        int* t = cur;
        cur = next;
        next = t;
        ncur = nnext;
    }
    if (farthest > MaxDist) MaxDist = static_cast<float>(farthest);
    RunAhead(kAheadPerStep);
}

// Puts item 1..6 on a cell of the wanted flood distance. The position draws
// follow the classic order (column, then row, from the seeded stream). In a
// tiny cave no cell may fit and the draws would never end; then, or after a
// generous bound of draws, the item goes deterministically to the fitting
// cell whose distance is nearest the target (first in row order on a tie).
// The exit always needs a reached open cell with solid ground under it: an
// unreached cell would be filled with rock (and the start's floor cannot be
// entered), so the level could not end.
// FloodFront[0] holds the nReached reached cells in row order.
// Returns the cell index y * 250 + x, or -1 when no reached cell is free.
int MyGame::PlaceItem(int item, int target, int nReached) {
    const bool isExit = (item == 6);
    const int* reached = FloodFront[0];
    auto solidBelow = [&](int y, int x) { return y + 1 < kSize && Map[y + 1][x][Cell::Tile] > 0; };
    auto fits = [&](int y, int x) -> bool {
        const float* cell = Map[y][x];
        if (cell[Cell::Item] != 0) return false;
        int dist = static_cast<int>(cell[Cell::FloodDist]);
        if (!isExit) return dist == target;
        if (dist < 1 || cell[Cell::Tile] != 0 || std::abs(dist - target) >= 8) return false;
        return solidBelow(y, x);
    };

    // Only reached cells can fit (every target is at least 2, and the exit
    // needs a distance), so marking the fitting ones among them gives the
    // draws below a test that stays in the cache.
    std::memset(FitBits, 0, sizeof FitBits);
    bool any = false;
    for (int i = 0; i < nReached; i++) {
        int c = reached[i];
        if (!fits(c / kSize, c % kSize)) continue;
        FitBits[c >> 6] |= uint64_t(1) << (c & 63);
        any = true;
    }

    if (any) {
        int c = DrawFit(kMaxDraws);
        if (c >= 0) {
            Map[c / kSize][c % kSize][Cell::Item] = static_cast<float>(item);
            return c;
        }
    }

    // Fallback: nearest reached distance; the exit prefers solid ground.
    int best = -1, bestGap = 1 << 30;
    for (int pass = 0; pass < 2 && best < 0; pass++) {
        for (int i = 0; i < nReached; i++) {
            int y = reached[i] / kSize, x = reached[i] % kSize;
            const float* cell = Map[y][x];
            if (cell[Cell::Item] != 0 || cell[Cell::Tile] != 0) continue;
            if (isExit && pass == 0 && !solidBelow(y, x)) continue;
            int gap = std::abs(static_cast<int>(cell[Cell::FloodDist]) - target);
            if (gap < bestGap) {
                bestGap = gap;
                best = reached[i];
            }
        }
    }
    if (best >= 0) Map[best / kSize][best % kSize][Cell::Item] = static_cast<float>(item);
    return best;
}

MyGame::StreamState MyGame::GetStream() {
    return {vRand_Seed, vRand_Count, vRand_Bit, vRand_Plus, vRand_Out};
}

void MyGame::SetStream(const StreamState& s) {
    vRand_Seed = s.seed;
    vRand_Count = s.count;
    vRand_Bit = s.bit;
    vRand_Plus = s.plus;
    vRand_Out = s.out;
}

// Runs the furnishing's stream on by up to `draws` position draws, leaving
// the stream everyone else draws from as it was.
void MyGame::RunAhead(int draws) {
    const StreamState outside = GetStream();
    if (AheadCount < 0 || AheadSeed != LevelSeed || AheadGameNum != GameNum) {
        SeedRnd(LevelSeed);
        AheadHue = Rnd(0, 360);
        AheadCount = 0;
        AheadSeed = LevelSeed;
        AheadGameNum = GameNum;
        AheadEnd = GetStream();
    }
    SetStream(AheadEnd);
    int n = AheadCount;
    const int end = draws < kAheadMax - n ? n + draws : kAheadMax;
    uint8_t* out = AheadDraw;
    while (n < end) {
        // Marks stand before draws 0, 64, 128, ...; a block never crosses one.
        if (n % 64 == 0) AheadMark[n / 64] = GetStream();
        const int toMark = 64 - n % 64;
        const int block = end - n < toMark ? end - n : toMark;
        RandBytes(out + n, block, 0, 250);
        n += block;
    }
    AheadCount = n;
    AheadEnd = GetStream();
    SetStream(outside);
}

// The furnishing's next position draw: a kept one while there are any,
// then live from where the kept ones end.
int MyGame::FurnishDraw() {
    if (AheadUsed < AheadCount) return AheadDraw[AheadUsed++];
    const int live = AheadUsed - AheadCount;  // draws taken past the kept ones
    if (live % kLiveBlock == 0) {
        if (live == 0) SetStream(AheadEnd);
        LiveMark = GetStream();
        RandBytes(LiveDraw, kLiveBlock, 0, 250);
    }
    AheadLive = true;
    AheadUsed++;
    return LiveDraw[live % kLiveBlock];
}

// Position draws (column, then row) until one names a cell marked in
// FitBits; returns that cell, or -1 after maxPairs pairs. The kept draws are
// read straight from the store, the rest through FurnishDraw: step 8 may
// walk through 400,000 of them.
int MyGame::DrawFit(long maxPairs) {
    long i = 0;
    const uint8_t* kept = AheadDraw;
    int used = AheadUsed;
    const int whole = AheadCount - 1;  // pairs wholly inside the store start below this
    for (; i < maxPairs && used < whole; i++) {
        const int x = kept[used], y = kept[used + 1];
        used += 2;
        if (x >= kSize || y >= kSize) continue;
        const int c = y * kSize + x;
        if ((FitBits[c >> 6] >> (c & 63)) & 1) {
            AheadUsed = used;
            return c;
        }
    }
    AheadUsed = used;
    for (; i < maxPairs; i++) {
        const int x = FurnishDraw();
        const int y = FurnishDraw();
        if (x >= kSize || y >= kSize) continue;
        const int c = y * kSize + x;
        if ((FitBits[c >> 6] >> (c & 63)) & 1) return c;
    }
    return -1;
}

void MyGame::LevelFurnish() {
    int m = static_cast<int>(MaxDist);
    // Reseeded: the furnishing does not depend on how many draws the
    // carving and the flood used. The draws come from RunAhead's store.
    RunAhead(0);
    BgHue = AheadHue;
    AheadUsed = 0;
    AheadLive = false;
    Facing = 1;
    AnimFrame = 0;

    int nReached = 0;
    for (int y = 1; y < kSize; y++)
        for (int x = 1; x < kSize; x++)
            if (Map[y][x][Cell::FloodDist] > 0) FloodFront[0][nReached++] = y * kSize + x;

    int step = m / 8;
    for (int i = 1; i <= 6; i++) {
        int target = static_cast<int>(step * 0.5 + i * static_cast<double>(step));
        if (target > m - 2) target = m - 2;
        if (target < 2) target = 2;
        PlaceItem(i, target, nReached);
    }

    // 25 pickups on reached cells that hold nothing yet. A cave with fewer
    // free cells than that gets one pickup on each and no endless draws.
    std::memset(FitBits, 0, sizeof FitBits);
    int freeCells = 0;
    for (int i = 0; i < nReached; i++) {
        int c = FloodFront[0][i];
        const float* cell = Map[c / kSize][c % kSize];
        if (cell[Cell::Item] != 0 || cell[Cell::Pickup] != 0) continue;
        FitBits[c >> 6] |= uint64_t(1) << (c & 63);
        freeCells++;
    }
    auto take = [&](int c) {
        Map[c / kSize][c % kSize][Cell::Pickup] = 1;
        FitBits[c >> 6] &= ~(uint64_t(1) << (c & 63));
    };
    for (int p = 0; p < 25 && freeCells > 0; p++) {
        bool placed = false;
        int drawn = DrawFit(kMaxDraws);
        if (drawn >= 0) {
            take(drawn);
            placed = true;
        }
        for (int i = 0; i < nReached && !placed; i++) {
            int c = FloodFront[0][i];
            if ((FitBits[c >> 6] >> (c & 63)) & 1) {
                take(c);
                placed = true;
            }
        }
        freeCells--;
    }

    // Leave the stream where drawing live would have: after the hue and the
    // position draws taken.
    if (!AheadLive) {
        if (AheadUsed == AheadCount) {
            SetStream(AheadEnd);
        } else {
            SetStream(AheadMark[AheadUsed / 64]);
            for (int i = AheadUsed % 64; i > 0; i--) Rand(0, 250);
        }
    } else {
        // The last live block was drawn whole; step back to its start and
        // take again only the draws used from it.
        const int taken = (AheadUsed - AheadCount - 1) % kLiveBlock + 1;
        if (taken < kLiveBlock) {
            SetStream(LiveMark);
            RandBytes(LiveDraw, taken, 0, 250);
        }
    }

    // What the flood did not reach is filled in.
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            if (Map[y][x][Cell::FloodDist] == 0) Map[y][x][Cell::Tile] = 1;

    for (int k = ItemKind::FirstGem; k <= ItemKind::Exit; k++) ItemGot[k] = 0;
}

// ---- The build steps as play runs them, with their loading screen ----

void MyGame::LoadingDots(const char* dots) {
    ResetDraw();
    SetSize(3);
    Text(vscrWide / 2, vscrHigh / 2, "Loading...", 1);
    Text(vscrWide / 2, vscrHigh * 0.75f, dots, 1);
}

void MyGame::LoadGame() {
    FlushGame();
    Settings[Setting::GamesStarted] += 1;  // games started
    TileSize = 32;
    DrawScale = 1;
    PlayerX = PlayerY = 100;
    PlayerOffX = PlayerOffY = 0;
    Level = 0;
    // The view starts on the player, without easing in.
    CamX = (PlayerX + PlayerOffX) * TileSize - vscrWide / 2;
    CamY = (PlayerY + PlayerOffY) * TileSize - vscrHigh / 2;
    ScrollX = CamX;
    ScrollY = CamY;
    Lives = 3;
    PlayMusic("decision.ogg");
    GetLev();
    GameMode = Mode::Play;
}

void MyGame::GetLev() {
    LoadingDots(".      ");
    LevelStart();
}

void MyGame::GetLevB() {
    LoadingDots("..     ");
    LevelDig();
}

void MyGame::GetLevC() {
    LoadingDots(".....  ");
    LevelFlood(static_cast<int>(BuildStage));
}

void MyGame::GetLevD() {
    LoadingDots(".......");
    LevelFurnish();
    CamX = (PlayerX + PlayerOffX) * TileSize - vscrWide / 2;
    CamY = (PlayerY + PlayerOffY) * TileSize - vscrHigh / 2;
    ScrollX = CamX;
    ScrollY = CamY;
}

void MyGame::MakePlatBG() {
    // A 1024 x 1024 backdrop: frame 8 of the icon sheet as 16 x 16 tiles.
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 16; j++) BufferTile(56, 50, i * 64.0f, j * 64.0f, 8);
}

void MyGame::AddPlatBG() {
    SetCLSRot(static_cast<float>(Mills() / 64), 0, 50);
    ResetDraw();
    SetAlpha(0.3f);
    // Two copies 1024 apart scroll up by one 64-pixel tile every 2048 ms
    // and repeat seamlessly.
    int v = (Mills() / 32) % 64;
    if (v < 0) v += 64;
    DrawImg(Img::PlatformBg, vscrWide / 2, vscrHigh / 2 - v - 512, 0);
    DrawImg(Img::PlatformBg, vscrWide / 2, vscrHigh / 2 - v + 512, 0);
}
