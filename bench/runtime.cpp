#include <benchmark/benchmark.h>

#include "VelkSys.h"

static void BM_FstrSys(benchmark::State& state) {
    VelkSys& sys = ASys;
    for (auto _ : state) benchmark::DoNotOptimize(sys.fstrSys("%d %s", 42, "quellor"));
}
BENCHMARK(BM_FstrSys);
