// What the public leaderboard costs the server on a board of 100000
// players (three boards, 300000 rows, SQLite): one page near the top and
// one far down, finding a name, the latest bests, and whole pages as
// served (database reads, HTML and the ETag).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ScoreBook.h"
#include "SqliteStore.h"
#include "Web.h"

namespace {

// Filling writes in batches of 1000, so this must stay a multiple of 1000. The page arguments
// below (99900, page=1000) are meant for a board of this many rows.
const long kPlayers = 100000;

// Builds one SQLite file in a fresh temporary directory, with kPlayers players each scoring on
// every board, then starts a ScoreBook on it. ok stays false if any step fails, and every
// benchmark then skips.
class Filled {
public:
    std::string dir;
    ScoreBook book;
    WebAssets assets;
    bool ok = false;

    Filled() {
        // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/quellor-bench-pages-XXXXXX";
        dir = mkdtemp(tmpl);
        std::string db = dir + "/scores.db";
        {
            SqliteStore store;
            store.fullSync = false;
            if (!store.Open(db)) return;
            std::mt19937 rng(7);
            // The 1000 records are reused for every batch. batch holds pointers into recs, so recs
            // must not be resized while a batch is built or written.
            std::vector<ScoreRecord> recs(1000);
            std::vector<const ScoreRecord*> batch;
            for (long i = 0; i < kPlayers; i += 1000) {
                batch.clear();
                for (long k = 0; k < 1000; ++k) {
                    ScoreRecord& r = recs[(size_t)k];
                    r.identity = "BENCH" + std::to_string(i + k);
                    // The modulus 99999 lets player 99999 repeat "Player 0". resize pads each name
                    // with spaces to 12 characters; the longest, "Player 99998", is exactly 12.
                    r.name = "Player " + std::to_string((i + k) % 99999);
                    r.name.resize(12, ' ');
                    r.version = 1;
                    // Best and latest are equal, each from 1 to 1000000.
                    for (int b = 1; b <= kBoards; ++b) r.best[b] = r.latest[b] = 1 + rng() % 1000000;
                    batch.push_back(&r);
                }
                // The time value grows with i, so each batch carries a later time than the one
                // before. A failed write returns with ok still false.
                if (!store.Write(batch, 1781318437 + i, nullptr)) return;
            }
            // The store is closed before book.Start opens the same file.
            store.Close();
        }
        ok = book.Start(db, false);
    }
    ~Filled() {
        // The book is stopped before its directory is deleted underneath it.
        book.Stop();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

Filled& Board() {
    // A function-local static: it is filled on the first call, shared by every benchmark here and
    // kept until the program exits. Every benchmark calls Board before its timed loop, so the fill
    // is never timed.
    static Filled filled;
    return filled;
}

// range(0): the first place of the page.
void BM_StoreBoardPage(benchmark::State& state) {
    Filled& f = Board();
    if (!f.ok) return state.SkipWithError("could not fill the database");
    std::vector<ScoreRow> rows;
    long long total = 0;
    for (auto _ : state) {
        // Pages start at rows 0, 50000 and 99900. 99900 is the last full page of 100 in 100000
        // rows (99900 + 100 = 100000).
        if (!f.book.store->Board(1, state.range(0), 100, rows, total) || rows.size() != 100)
            state.SkipWithError("no page");
    }
}
BENCHMARK(BM_StoreBoardPage)->Arg(0)->Arg(50000)->Arg(99900)->Unit(benchmark::kMicrosecond);

void BM_StoreFindName(benchmark::State& state) {
    Filled& f = Board();
    if (!f.ok) return state.SkipWithError("could not fill the database");
    long long rank = 0;
    for (auto _ : state) {
        // A zero rank counts as not found, even when Find returns true.
        if (!f.book.store->Find(1, "Player 4242", rank) || rank == 0) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_StoreFindName)->Unit(benchmark::kMicrosecond);

void BM_StoreRecent(benchmark::State& state) {
    Filled& f = Board();
    if (!f.ok) return state.SkipWithError("could not fill the database");
    std::vector<ScoreRow> rows;
    for (auto _ : state) {
        if (!f.book.store->Recent(20, rows) || rows.size() != 20) state.SkipWithError("no rows");
    }
}
BENCHMARK(BM_StoreRecent)->Unit(benchmark::kMicrosecond);

// Whole answers as a visitor gets them.
void BM_ServePage(benchmark::State& state, const char* target) {
    Filled& f = Board();
    if (!f.ok) return state.SkipWithError("could not fill the database");
    WebRequest req = WebRequest::Parse("GET", target);
    size_t bytes = 0;
    for (auto _ : state) {
        WebReply reply = ServeWeb(req, f.book, f.assets);
        if (reply.status != 200) state.SkipWithError("not 200");
        bytes = reply.body.size();
    }
    // The counter reports the body size of the last answer served.
    state.counters["bytes"] = (double)bytes;
}
BENCHMARK_CAPTURE(BM_ServePage, overview, "/")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServePage, board_first, "/board/1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServePage, board_last, "/board/1?page=1000")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServePage, api_100, "/api/v1/boards/2?offset=5000&limit=100")->Unit(benchmark::kMicrosecond);

// The same through the server's answer cache, as a crowd on one page sees it.
void BM_ServeCached(benchmark::State& state, const char* target) {
    Filled& f = Board();
    if (!f.ok) return state.SkipWithError("could not fill the database");
    // Static, so one cache outlives each repetition of this benchmark; fresh is set before any
    // iteration runs.
    static WebCache cache;
    cache.fresh = std::chrono::hours(1);
    WebRequest req = WebRequest::Parse("GET", target);
    for (auto _ : state) {
        WebReply reply = ServeWeb(req, f.book, f.assets, &cache);
        if (reply.status != 200) state.SkipWithError("not 200");
    }
}
BENCHMARK_CAPTURE(BM_ServeCached, board_last, "/board/1?page=1000")->Unit(benchmark::kMicrosecond);

}  // namespace
