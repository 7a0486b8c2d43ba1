// Cost of the per-tick input step, and proof that it allocates nothing.
//
// BM_PollFromFeed: the platform poll plus the binding evaluation, from a
// prepared feed (all 16 actions bound as by default, two controllers).
// BM_CoreTick: the whole input step of an update (counters, hot keys,
// screenshot name) from the same feed.
// BM_ReadFeedGLFW: sampling the real devices of a real window under Xvfb.
// Each reports "allocs" per iteration, counted by the global operator new.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Input.h"
#include "MyGame.h"
#include "VelkSys.h"

static std::atomic<long> Allocations{0};

void* operator new(std::size_t n) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC cannot see that these pair with the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

static void PrepareFeed() {
    FeedFromGLFW = 0;
    Feed = InputFeed{};
    ASys.CanvasWidth = 800;
    ASys.CanvasHeight = 600;
    ASys.ViewWide = 800;
    ASys.offx = 400;
    ASys.offy = 300;
    ThisGame.KeyDefaults();
    for (int c = 0; c < 2; c++) {
        Feed.pad[c].present = 1;
        Feed.pad[c].axisCount = 6;
        Feed.pad[c].buttonCount = 16;
    }
    ASys.PollInputB(0);  // engage the controllers (prints their names once)
    Feed.key[Key::Right] = Feed.key[Key::Z] = 1;
    Feed.pad[0].axes[0] = 0.6f;
    Feed.pad[1].buttons[3] = 1;
    Feed.mouse[0] = 1;
    Feed.cursorX = 300;
    Feed.cursorY = 200;
}

static void BM_PollFromFeed(benchmark::State& state) {
    PrepareFeed();
    long before = Allocations.load();
    for (auto _ : state) {
        ASys.PollInputB(0);
        benchmark::DoNotOptimize(ASys.ActionValue[Action::Right]);
    }
    state.counters["allocs"] =
        benchmark::Counter((double)(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PollFromFeed);

static void BM_CoreTick(benchmark::State& state) {
    PrepareFeed();
    long before = Allocations.load();
    for (auto _ : state) {
        ThisGame.PollInput(0);
        benchmark::DoNotOptimize(ThisGame.Joy(Action::Button1));
    }
    state.counters["allocs"] =
        benchmark::Counter((double)(Allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoreTick);

// Needs a display: registered only when a window can be opened.
static GLFWwindow* BenchWindow = nullptr;

static void BM_ReadFeedGLFW(benchmark::State& state) {
    glfwMakeContextCurrent(BenchWindow);
    FeedFromGLFW = 1;
    long before = Allocations.load();
    for (auto _ : state) {
        ReadFeedGLFW(Feed);
        benchmark::DoNotOptimize(Feed.cursorX);
    }
    state.counters["allocs"] =
        benchmark::Counter((double)(Allocations.load() - before), benchmark::Counter::kAvgIterations);
    FeedFromGLFW = 0;
}

static int RegisterGLFW = [] {
    glfwSetErrorCallback([](int, const char* text) { std::fprintf(stderr, "Error: %s\n", text); });
    if (glfwInit()) BenchWindow = glfwCreateWindow(800, 600, "Input Bench", nullptr, nullptr);
    if (BenchWindow)
        benchmark::RegisterBenchmark("BM_ReadFeedGLFW", BM_ReadFeedGLFW);
    else
        std::fprintf(stderr, "BM_ReadFeedGLFW not run: no window could be opened\n");
    return 0;
}();
