// quellor-scores [--listen HOST:PORT] [--db FILE|URL] [--rate N] [--burst N]
//                [--threads N] [--sync full|normal] [--web DIR]
// quellor-scores --db FILE|URL --count   print players and rows stored
//
// --db takes a SQLite file (the default, scores.db) or a PostgreSQL URL,
// postgresql://user[:password]@host[:port]/dbname, for several servers over
// one database. --web names the folder of the pages' pictures and styles
// (quellor-web beside the executable unless given).
// quellor-scores --sample N [--seed S]   print N distinct submission paths
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "Record.h"
#include "ScoreServer.h"
#include "Store.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: quellor-scores [--listen HOST:PORT] [--db FILE|postgresql://USER@HOST:PORT/DB]"
                 " [--rate PER_SECOND]"
                 " [--burst N] [--threads N] [--sync full|normal] [--web DIR]\n"
                 "       quellor-scores --sample N [--seed S]\n"
                 "       quellor-scores --db FILE|URL --count\n");
}

bool ParseListen(const std::string& value, ServerOptions& opts) {
    size_t colon = value.rfind(':');
    if (colon == std::string::npos) {
        opts.host = value;
        return !value.empty();
    }
    opts.host = value.substr(0, colon);
    char* end = nullptr;
    long port = std::strtol(value.c_str() + colon + 1, &end, 10);
    if (opts.host.empty() || *end || port < 0 || port > 65535 || colon + 1 == value.size()) return false;
    opts.port = (int)port;
    return true;
}

// Distinct, valid submissions as the game would send them, one path a line,
// for the load test.
void PrintSamples(long count, unsigned seed) {
    ScoreScrambler scrambler;
    scrambler.Build(kQuellorKeyword, kQuellorGameNum);
    std::mt19937 rng(seed);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char nameChars[] = " -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (long i = 0; i < count; ++i) {
        ScoreRecord rec;
        // Six random letters and the running number keep every identity apart.
        for (int k = 0; k < 6; ++k) rec.identity += alphabet[rng() % 26];
        long n = i;
        for (int k = 0; k < 6; ++k, n /= 26) rec.identity += alphabet[n % 26];
        rec.name = "P";
        for (int k = 1; k < 12; ++k) rec.name += nameChars[rng() % (sizeof nameChars - 1)];
        rec.version = 1;
        for (int b = 1; b <= kBoards; ++b) {
            rec.best[b] = rng() % 100000;
            rec.latest[b] = rec.best[b] ? 1 + rng() % rec.best[b] : 0;
        }
        std::string path = "/Scores.php?Game=0558&Score=" + EscapeScoreData(scrambler.Scramble(FormatScoreRecord(rec)));
        std::printf("%s\n", path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions opts;
    long sample = -1;
    bool count = false;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--count") {
            count = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            Usage();
            return 2;
        }
        ++i;
        if (arg == "--listen") {
            if (!ParseListen(value, opts)) {
                std::fprintf(stderr, "quellor-scores: bad --listen %s\n", value);
                return 2;
            }
        } else if (arg == "--db") {
            opts.db = value;
        } else if (arg == "--rate") {
            opts.rate = std::atof(value);
        } else if (arg == "--burst") {
            opts.burst = std::atof(value);
        } else if (arg == "--sync") {
            if (std::strcmp(value, "full") != 0 && std::strcmp(value, "normal") != 0) {
                std::fprintf(stderr, "quellor-scores: --sync takes full or normal\n");
                return 2;
            }
            opts.fullSync = std::strcmp(value, "full") == 0;
        } else if (arg == "--web") {
            opts.web = value;
        } else if (arg == "--threads") {
            opts.threads = std::atoi(value);
        } else if (arg == "--sample") {
            sample = std::atol(value);
        } else if (arg == "--seed") {
            seed = (unsigned)std::strtoul(value, nullptr, 10);
        } else {
            Usage();
            return 2;
        }
    }
    if (count) {
        auto store = MakeStore(opts.db, StoreOptions());
        if (!store->Open(opts.db)) {
            std::fprintf(stderr, "quellor-scores: cannot open %s: %s\n", LoggableWhere(opts.db).c_str(),
                         store->error.c_str());
            return 1;
        }
        long long players = store->CountPlayers(), rows = store->CountRows();
        store->Close();
        if (players < 0 || rows < 0) {
            std::fprintf(stderr, "quellor-scores: cannot count: %s\n", store->error.c_str());
            return 1;
        }
        std::printf("players %lld rows %lld\n", players, rows);
        return 0;
    }
    if (sample >= 0) {
        PrintSamples(sample, seed);
        return 0;
    }

    signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT are taken by a thread of their own, which asks the
    // server to stop: requests under way finish, then the database closes.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    static ScoreServer server;
    if (!server.Start(opts)) {
        std::fprintf(stderr, "quellor-scores: %s\n", server.error.c_str());
        return 1;
    }
    std::thread waiter([&stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.Log("signal %d: stopping", sig);
        server.Stop();
    });
    waiter.detach();
    server.Run();
    return 0;
}
