// The score server's own costs, without HTTP: decoding a submission, and
// storing batches of them (new players, and returning players whose best
// does not change) with full and with normal syncs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Record.h"
#include "ScoreProtocol.h"
#include "SqliteStore.h"

namespace {

// The identity is six random letters followed by n in base 26, lowest digit first. For example, n
// = 27 gives the suffix "BBAAAA". Any two n below 26^6 therefore get different identities. Every
// board gets a best from 1 to 100000 and a latest of 1.
ScoreRecord MakePlayer(long n, std::mt19937& rng) {
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ScoreRecord r;
    for (int k = 0; k < 6; ++k) r.identity += letters[rng() % 26];
    for (int k = 0; k < 6; ++k, n /= 26) r.identity += letters[n % 26];
    r.name = "Bench Player";
    r.version = 1;
    for (int b = 1; b <= kBoards; ++b) {
        r.best[b] = 1 + rng() % 100000;
        r.latest[b] = 1;
    }
    return r;
}

std::string TempDb() {
    char tmpl[] = "/tmp/quellor-bench-XXXXXX";
    // Each call makes a new directory, so no run sees another run's database.
    return std::string(mkdtemp(tmpl)) + "/scores.db";
}

void RemoveDb(const std::string& db) {
    // Cuts off the file name and deletes the whole directory that TempDb made.
    std::string dir = db.substr(0, db.rfind('/'));
    std::system(("rm -rf '" + dir + "'").c_str());
}

// range(0): records per transaction; range(1): 1 full sync, 0 normal.
void BM_StoreNewPlayers(benchmark::State& state) {
    std::string db = TempDb();
    SqliteStore store;
    store.fullSync = state.range(1) != 0;
    if (!store.Open(db)) {
        state.SkipWithError(store.error.c_str());
        return;
    }
    std::mt19937 rng(1);
    long n = 0;
    // One record per batch entry; batch points into recs.
    std::vector<ScoreRecord> recs((size_t)state.range(0));
    std::vector<const ScoreRecord*> batch;
    for (auto _ : state) {
        // Building the records is not timed; only the write is.
        state.PauseTiming();
        batch.clear();
        for (auto& r : recs) {
            // n keeps growing across iterations, so every record written is a new player.
            r = MakePlayer(n++, rng);
            batch.push_back(&r);
        }
        state.ResumeTiming();
        if (!store.Write(batch, 1700000000, nullptr)) state.SkipWithError(store.error.c_str());
    }
    // Items count records, not transactions.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    store.Close();
    RemoveDb(db);
}
BENCHMARK(BM_StoreNewPlayers)->Args({1, 1})->Args({32, 1})->Args({32, 0})->Unit(benchmark::kMicrosecond);

// The same 10000 players submitting again and again without a new best.
void BM_StoreReturningPlayers(benchmark::State& state) {
    std::string db = TempDb();
    SqliteStore store;
    if (!store.Open(db)) {
        state.SkipWithError(store.error.c_str());
        return;
    }
    std::mt19937 rng(2);
    std::vector<ScoreRecord> players;
    // The 10000 players are stored before the timed loop, in 100 batches of 100; 10000 divides
    // evenly, so k never runs past the end.
    for (long i = 0; i < 10000; ++i) players.push_back(MakePlayer(i, rng));
    std::vector<const ScoreRecord*> batch;
    for (size_t i = 0; i < players.size(); i += 100) {
        batch.clear();
        for (size_t k = i; k < i + 100; ++k) batch.push_back(&players[k]);
        store.Write(batch, 1700000000, nullptr);
    }
    size_t next = 0;
    for (auto _ : state) {
        batch.clear();
        // next wraps modulo 10000. With 32 players a batch, one batch in the cycle straddles the
        // wrap (10000 / 32 = 312.5).
        for (int k = 0; k < 32; ++k) batch.push_back(&players[next++ % players.size()]);
        // The same records at a later time: the scores match what is stored, so no best changes.
        if (!store.Write(batch, 1700000001, nullptr)) state.SkipWithError(store.error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 32);
    store.Close();
    RemoveDb(db);
}
BENCHMARK(BM_StoreReturningPlayers)->Unit(benchmark::kMicrosecond);

void BM_DecodeSubmission(benchmark::State& state) {
    ScoreScrambler s;
    s.Build(kQuellorKeyword, kQuellorGameNum);
    std::mt19937 rng(3);
    // The submission is encoded once, as the game would send it; only decoding is timed.
    std::string raw = EscapeScoreData(s.Scramble(FormatScoreRecord(MakePlayer(1, rng))));
    for (auto _ : state) {
        ScoreRecord rec;
        const char* why = nullptr;
        // rec and why are fresh each iteration. DoNotOptimize keeps the decode from being
        // optimised away.
        benchmark::DoNotOptimize(DecodeSubmission(raw, s, rec, &why));
    }
}
BENCHMARK(BM_DecodeSubmission);

}  // namespace
