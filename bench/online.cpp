// How the main loop keeps its pace while a score exchange is held up: a
// loopback score server accepts the request and answers only after 3 s. The
// loop runs on the real clock (no window: renders only count), the exchange
// is asked for between two updates as a new best would ask for it, and the
// figure is the longest time between two updates over 3.5 s, in the loop's
// own milliseconds. At 60 updates a second anything much above 16 ms is a
// frame the player sees stutter. The same run without any exchange
// (exchange:0) is the yardstick: on a busy machine the loop's own sleeps
// wake late too, and only what goes beyond that is the exchange's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Input.h"
#include "LoopbackServer.h"
#include "MyGame.h"
#include "Render.h"
#include "ScoreProtocol.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

void NameThePlayer() {
    const char* name = "Bench";
    for (int i = 0; i < 12; ++i) {
        int code = 0;
        if (i < (int)std::strlen(name)) {
            char c = name[i];
            code = (c >= 'A' && c <= 'Z') ? 12 + c - 'A' : 38 + c - 'a';
        }
        G.SetNameCode(i, code);
    }
}

void BM_WorstUpdateGapWhileExchangeStalls(benchmark::State& state) {
    const bool exchange = state.range(0) == 1;
    G.GameNum = 558;
    G.GameVersion = 1;
    G.ScoreboardCount = 3;
    G.SetKeyword(kQuellorKeyword);
    std::memset(G.Settings, 0, sizeof G.Settings);
    G.Settings[Setting::Path] = 1;
    NameThePlayer();
    ViewScale = 0.0025f;
    FeedFromGLFW = 0;
    Feed = InputFeed();
    Feed.focused = 1;
    G.Active = 1;
    G.LoadTo = 0;
    G.GameMode = Mode::Menu;
    G.DebugMode = 0;
    G.HasOnlineScores = 0;
    int worst = 0;
    for (auto _ : state) {
        LoopbackServer server;
        std::string block = "OnlineScores{1{";
        for (int k = 1; k <= 5; ++k) block += "Late{" + std::to_string(1000 - k) + "{" + std::to_string(k) + "{0{";
        server.script = {{"HTTP/1.1 200 OK\r\n\r\n[-\r\nData-]" + block + "[-\r\nEnd-]", 3000}};
        if (exchange) server.Start();
        setenv("QUELLOR_SCORE_SERVER", server.Address().c_str(), 1);
        G.NextUpdate = G.NextRender = 0;
        G.KeepAlive();
        int last = G.UpdateTick;
        worst = 0;
        bool asked = false;
        int start = G.Mills();
        while (G.Mills() - start < 3500) {
            if (exchange && !asked && G.Mills() - start >= 100) {
                G.SendScores(0);
                asked = true;
            }
            G.KeepAlive();
            if (G.UpdateTick != last) {
                if (G.UpdateTick - last > worst) worst = G.UpdateTick - last;
                last = G.UpdateTick;
            }
        }
        if (exchange) server.Join();
        // The figure only counts if the exchange really was held and then
        // answered within the run.
        if (exchange && (!server.accepted || G.HasOnlineScores != 1)) {
            state.SkipWithError("the stalled exchange was not answered within the run");
            break;
        }
    }
    state.counters["worst_update_gap_ms"] = worst;
    unsetenv("QUELLOR_SCORE_SERVER");
}
BENCHMARK(BM_WorstUpdateGapWhileExchangeStalls)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("exchange")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
