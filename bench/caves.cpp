// The slowest step of the staged level build over many caves: every level 1
// to 50 of Path A and Path B and 500 caves of Random (fixed seeds standing in
// for the clock readings a player's start gives). Each cave is built step by
// step as play builds it (loading screen text included) three times; a
// step's time is the fastest of the three in processor time of the thread,
// so a busy moment of the machine does not pose as a slow cave. The sweep prints the slowest caves, then
// BM_WorstCaveStep times the slowest step found, restoring the state before
// it outside the timing, as BM_BuildStep does. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

struct Cave {
    int path;   // 1, 2 or 3
    int level;  // paths 1 and 2
    int seed;   // path 3
};

std::string Name(const Cave& c) {
    if (c.path == 3) return "Random seed " + std::to_string(c.seed);
    return std::string(c.path == 1 ? "Path A" : "Path B") + " level " + std::to_string(c.level);
}

std::vector<Cave> SweepCaves() {
    std::vector<Cave> caves;
    for (int path = 1; path <= 2; path++)
        for (int level = 1; level <= 50; level++) caves.push_back({path, level, 0});
    // Clock readings at a game's start: from a few seconds to a few hours.
    for (int k = 0; k < 500; k++) caves.push_back({3, 1, 4000 + k * 20011});
    return caves;
}

void Prepare() {
    G.GameNum = 558;
    G.vscrWide = 800;
    G.vscrHigh = 600;
    ViewScale = 2.0f / 800;
    ASys.iFrames[Img::Font] = 96;  // the font counts as loaded: the loading text is recorded
}

// Runs build step `step` (1..8) of the cave; the steps before it must have run.
void Step(const Cave& c, int step) {
    ASys.DrawTo = 0;
    G.BuildStage = static_cast<float>(step);
    switch (step) {
        case 1:
            G.TileSize = 32;
            G.DrawScale = 1;
            G.Path = c.path;
            G.Level = static_cast<float>(c.level - 1);
            G.LoadingDots(".      ");
            if (c.path == 3) G.LevelStart(c.seed);
            else G.LevelStart();
            break;
        case 2: G.GetLevB(); break;
        case 8: G.GetLevD(); break;
        default: G.GetLevC(); break;
    }
}

// The thread's processor time in ms: a step that the machine interrupted
// does not look slow.
double CpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Worst {
    bool found = false;
    Cave cave{};
    int step = 0;
    double ms = 0;
    int draws = 0;
};

// Times every step of every cave; returns the slowest (cave, step).
Worst Sweep() {
    Prepare();
    struct Row {
        Cave cave;
        double step[9];
        int draws;
    };
    std::vector<Row> rows;
    for (const Cave& c : SweepCaves()) {
        Row r{c, {}, 0};
        for (int s = 1; s <= 8; s++) r.step[s] = 1e9;
        for (int rep = 0; rep < 3; rep++) {
            G.FlushGame();
            for (int s = 1; s <= 8; s++) {
                const double t0 = CpuMs();
                Step(c, s);
                r.step[s] = std::min(r.step[s], CpuMs() - t0);
            }
            r.draws = G.AheadUsed;
        }
        rows.push_back(r);
    }
    Worst w;
    for (const Row& r : rows)
        for (int s = 1; s <= 8; s++)
            if (r.step[s] > w.ms) w = {true, r.cave, s, r.step[s], r.draws};
    // The slowest caves, and how many position draws the furnishing needed.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return *std::max_element(a.step + 1, a.step + 9) > *std::max_element(b.step + 1, b.step + 9);
    });
    std::fprintf(stderr, "cave sweep: %zu caves; the slowest (ms per step 1..8, furnishing draws):\n", rows.size());
    for (size_t i = 0; i < rows.size() && i < 8; i++) {
        const Row& r = rows[i];
        std::fprintf(stderr, "  %-22s", Name(r.cave).c_str());
        for (int s = 1; s <= 8; s++) std::fprintf(stderr, " %6.3f", r.step[s]);
        std::fprintf(stderr, "  %d draws\n", r.draws);
    }
    int most = 0;
    for (const Row& r : rows) most = std::max(most, r.draws);
    std::fprintf(stderr, "  most furnishing draws of any cave: %d\n", most);
    return w;
}

void BM_WorstCaveStep(benchmark::State& state) {
    static const Worst w = Sweep();
    if (!w.found) {
        state.SkipWithError("the sweep timed nothing");
        return;
    }
    // The state before the worst step, kept and restored around each pass.
    G.FlushGame();
    for (int s = 1; s < w.step; s++) Step(w.cave, s);
    std::vector<float> map(&G.Map[0][0][0], &G.Map[0][0][0] + sizeof G.Map / sizeof(float));
    std::vector<float> obj(&G.Obj[0][0], &G.Obj[0][0] + sizeof G.Obj / sizeof(float));
    const float maxDist = G.MaxDist, level = G.Level;
    const int aheadCount = G.AheadCount;
    const MyGame::StreamState aheadEnd = G.AheadEnd, stream = MyGame::GetStream();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(G.Map, map.data(), sizeof G.Map);
        std::memcpy(G.Obj, obj.data(), sizeof G.Obj);
        G.MaxDist = maxDist;
        G.Level = level;
        G.AheadCount = aheadCount;
        G.AheadEnd = aheadEnd;
        MyGame::SetStream(stream);
        state.ResumeTiming();
        Step(w.cave, w.step);
        benchmark::ClobberMemory();
    }
    state.SetLabel(Name(w.cave) + " step " + std::to_string(w.step) + ", " + std::to_string(w.draws) +
                   " furnishing draws");
    state.counters["sweep_ms"] = w.ms;
}
BENCHMARK(BM_WorstCaveStep)->Unit(benchmark::kMicrosecond);

}  // namespace
