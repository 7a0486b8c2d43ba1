// Benchmarks of the runtime library: formatting, random draws, checksums and
// scrambling.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime.h"
#include "ScoreProtocol.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

VelkCore Core;  // the scratch ring makes it too big for the stack

void BM_FstrSys(benchmark::State& state) {
    VelkSys& sys = ASys;
    for (auto _ : state) benchmark::DoNotOptimize(sys.fstrSys("%d %s", 42, "quellor"));
}
BENCHMARK(BM_FstrSys);

// One draw of the seeded stream, as level building and play make them.
void BM_SeededDraw(benchmark::State& state) {
    Core.GameNum = 558;
    Core.SeedRnd(123493);
    for (auto _ : state) benchmark::DoNotOptimize(Core.Rnd(0, 100));
}
BENCHMARK(BM_SeededDraw);

void BM_SeededIntDraw(benchmark::State& state) {
    Core.GameNum = 558;
    Core.SeedRnd(123493);
    for (auto _ : state) benchmark::DoNotOptimize(Core.Rand(1, 6));
}
BENCHMARK(BM_SeededIntDraw);

// 64,000 position draws (0 to 250) as the level build's furnishing takes
// them: one call at a time, and filled in one batch.
void BM_PositionDraws64k(benchmark::State& state) {
    static unsigned char out[64000];
    const bool batch = state.range(0) == 1;
    Core.GameNum = 558;
    Core.SeedRnd(123493);
    for (auto _ : state) {
        if (batch) vRand_FillBytes(out, 64000, 0, 250);
        else
            for (unsigned char& o : out) o = static_cast<unsigned char>(Core.Rand(0, 250));
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel(batch ? "filled" : "single calls");
}
BENCHMARK(BM_PositionDraws64k)->Arg(0)->Arg(1)->ArgName("batch")->Unit(benchmark::kMicrosecond);

std::string Text(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char(32 + (i * 37) % 92);
    return s;
}

void BM_Checksum100(benchmark::State& state) {
    const std::string text = Text(100);
    for (auto _ : state) benchmark::DoNotOptimize(Core.Checksum(text, 558));
}
BENCHMARK(BM_Checksum100);

void BM_ScrambleTxt200(benchmark::State& state) {
    Core.GameNum = 558;
    Core.SetKeyword(kQuellorKeyword);
    const std::string record = Text(200);
    for (auto _ : state) benchmark::DoNotOptimize(Core.ScrambleTxt(record));
}
BENCHMARK(BM_ScrambleTxt200);

}  // namespace
