// The game's own costs: each step of the staged level build (every step
// must stay well inside one 16 ms frame, the goal is under 1 ms) and one
// play update with the screen full of tiles (goal: under 0.25 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

void Prepare() {
    G.GameNum = 558;
    G.vscrWide = 800;
    G.vscrHigh = 600;
    G.FrameScale = 0.96f;
    ViewScale = 2.0f / 800;
    ASys.iFrames[Img::Gfx] = 256;        // the sprite sheet and the particles count as
    ASys.iFrames[Img::Particles] = 144;  // loaded, so every image command is recorded
    ASys.iFrames[Img::Font] = 96;
}

// Builds path/level up to (not including) build step `stage`.
void BuildUpTo(int path, int level, int stage) {
    G.FlushGame();
    G.TileSize = 32;
    G.DrawScale = 1;
    G.Path = path;
    G.Level = static_cast<float>(level - 1);
    if (stage > 1) G.GetLev();
    for (int s = 2; s < stage; s++) {
        G.BuildStage = static_cast<float>(s);
        if (s == 2) G.GetLevB();
        else if (s < 8) G.GetLevC();
    }
    G.BuildStage = static_cast<float>(stage);
}

// One build step of Path A at the level given by range(0); range(1) is the
// step (1 to 8). The state before the step is restored outside the timing.
void BM_BuildStep(benchmark::State& state) {
    Prepare();
    const int level = static_cast<int>(state.range(0));
    const int stage = static_cast<int>(state.range(1));
    BuildUpTo(1, level, stage);
    std::vector<float> map(&G.Map[0][0][0], &G.Map[0][0][0] + sizeof G.Map / sizeof(float));
    std::vector<float> obj(&G.Obj[0][0], &G.Obj[0][0] + sizeof G.Obj / sizeof(float));
    // The furnishing's draws run ahead by the earlier steps: each pass of
    // a step must start from as many as that step would find.
    const int aheadCount = G.AheadCount;
    const MyGame::StreamState aheadEnd = G.AheadEnd;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(G.Map, map.data(), sizeof G.Map);
        std::memcpy(G.Obj, obj.data(), sizeof G.Obj);
        G.AheadCount = aheadCount;
        G.AheadEnd = aheadEnd;
        ASys.DrawTo = 0;
        state.ResumeTiming();
        switch (stage) {
            case 1: G.GetLev(); break;
            case 2: G.GetLevB(); break;
            case 8: G.GetLevD(); break;
            default: G.GetLevC(); break;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildStep)
    ->ArgsProduct({{1, 12}, {1, 2, 3, 4, 5, 6, 7, 8}})
    ->ArgNames({"level", "step"})
    ->Unit(benchmark::kMicrosecond);

// One play update as the loop runs it: DoGame, Ingame, the particles and
// the hand-over of the frame, on an open area larger than the screen (all
// 29 x 29 visible cells drawn as tiles, with pickups, 15 hazard rows and a
// hundred live particles).
void BM_PlayUpdate(benchmark::State& state) {
    Prepare();
    BuildUpTo(1, 1, 9);
    G.BuildStage = 0;
    G.Lives = 3;
    for (int y = 1; y < 250; y++)
        for (int x = 1; x < 250; x++) {
            G.Map[y][x][Cell::Tile] = (y == 101) ? 1 : 0;
            G.Map[y][x][Cell::Item] = 0;
            G.Map[y][x][Cell::Pickup] = 0;
        }
    G.PlayerX = G.PlayerY = 100;
    G.CamX = G.ScrollX = 100 * 32 - 400;
    G.CamY = G.ScrollY = 100 * 32 - 300;
    G.HurtTime = 1e9f;  // hazards pass through without ending the game
    float pickups[250][250];
    for (int y = 0; y < 250; y++)
        for (int x = 0; x < 250; x++) pickups[y][x] = ((x + y) % 7 == 0) ? 1 : 0;
    ASys.ActionValue[Action::Right] = 1;  // walking right and back keeps the camera busy
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++tick % 200 == 0) {
            ASys.ActionValue[Action::Right] = 1 - ASys.ActionValue[Action::Right];
            ASys.ActionValue[Action::Left] = 1 - ASys.ActionValue[Action::Left];
        }
        for (int y = 85; y < 116; y++)
            for (int x = 85; x < 116; x++) G.Map[y][x][Cell::Pickup] = pickups[y][x];
        int live = 0;
        for (int i = 0; i < 256; i++) live += G.Particles[i][0] > 0;
        for (; live < 100; live++) G.ThrowParticle(3200, 3200, 60, 1, 1, live * 3.6f, 2);
        G.HurtTime = 1e9f;
        state.ResumeTiming();
        G.ResetDraw();
        G.DoGame();
        G.Ingame();
        G.DoParticles();
        G.BufferGame();
    }
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
