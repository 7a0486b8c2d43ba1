// quellor-scores [--listen HOST:PORT] [--db FILE|URL] [--rate N] [--burst N]
//                [--threads N] [--sync full|normal] [--max-score N] [--web DIR]
//                [--trust-proxy ADDRESS]... [--per-address N]
//                [--max-connections N] [--request-timeout SECONDS]
// quellor-scores --db FILE|URL --count   print players and rows stored
// quellor-scores --db FILE|URL --list BOARD [N]   the top N (20) of a board
// quellor-scores --db FILE|URL --ban IDENTITY | --unban IDENTITY
//
// --db takes a SQLite file (the default, scores.db) or a PostgreSQL URL,
// postgresql://user[:password]@host[:port]/dbname, for several servers over
// one database. --web names the folder of the pages' pictures and styles
// (quellor-web beside the executable unless given).
#include <arpa/inet.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Html.h"
#include "Record.h"
#include "ScoreServer.h"
#include "Store.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: quellor-scores [--listen HOST:PORT] [--db FILE|postgresql://USER@HOST:PORT/DB]"
                 " [--rate PER_SECOND]"
                 " [--burst N] [--threads N] [--sync full|normal] [--max-score N] [--web DIR]\n"
                 "                      [--trust-proxy ADDRESS]... [--per-address N] [--max-connections N]"
                 " [--request-timeout SECONDS]\n"
                 "       quellor-scores --db FILE|URL --count\n"
                 "       quellor-scores --db FILE|URL --list BOARD [N]\n"
                 "       quellor-scores --db FILE|URL --ban IDENTITY\n"
                 "       quellor-scores --db FILE|URL --unban IDENTITY\n");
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

bool ParseLong(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || v < low || v > high) return false;
    out = v;
    return true;
}

bool ValidIdentity(const std::string& id) {
    if (id.empty() || id.size() > 18) return false;
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// --list, --ban, --unban: straight against the database. A running server
// reads the change within a second.
int Moderate(const std::string& db, const std::string& action, const std::string& what, long long count) {
    auto store = MakeStore(db, StoreOptions());
    if (!store->Open(db)) {
        std::fprintf(stderr, "quellor-scores: cannot open %s: %s\n", LoggableWhere(db).c_str(), store->error.c_str());
        return 1;
    }
    int rc = 0;
    if (action == "--list") {
        long long board = 0, total = 0;
        std::vector<ScoreRow> rows;
        if (!ParseLong(what.c_str(), 1, kBoards, board)) {
            std::fprintf(stderr, "quellor-scores: --list takes a board from 1 to %d\n", kBoards);
            rc = 2;
        } else if (!store->Board((int)board, 0, (int)count, rows, total)) {
            std::fprintf(stderr, "quellor-scores: cannot read board %lld: %s\n", board, store->error.c_str());
            rc = 1;
        } else {
            // The ranking the public pages show, read by the same query.
            // The name keeps its 12 characters, blanks and all, so the
            // columns after it stay where they are; "reached" is the UTC
            // time of the best, "-" for bests stored before times were kept.
            for (size_t i = 0; i < rows.size(); ++i) {
                std::string when = IsoUtc(rows[i].bestAt);
                std::printf("%zu %s %s %lld %s\n", i + 1, rows[i].identity.c_str(), rows[i].name.c_str(),
                            rows[i].best, when.empty() ? "-" : when.c_str());
            }
        }
    } else if (!ValidIdentity(what)) {
        std::fprintf(stderr, "quellor-scores: %s takes an identity (capitals and digits, 1 to 18)\n",
                     action.c_str());
        rc = 2;
    } else if (action == "--ban") {
        long long removed = 0;
        if (!store->Ban(what, (long long)time(nullptr), removed)) {
            std::fprintf(stderr, "quellor-scores: cannot ban %s: %s\n", what.c_str(), store->error.c_str());
            rc = 1;
        } else {
            std::printf("banned %s, %lld rows removed\n", what.c_str(), removed);
        }
    } else {
        bool was = false;
        if (!store->Unban(what, was)) {
            std::fprintf(stderr, "quellor-scores: cannot unban %s: %s\n", what.c_str(), store->error.c_str());
            rc = 1;
        } else {
            std::printf(was ? "unbanned %s\n" : "%s was not banned\n", what.c_str());
        }
    }
    store->Close();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    ServerOptions opts;
    bool count = false;
    std::string moderation, subject;
    long long listCount = 20;
    bool dbGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--count") {
            count = true;
            continue;
        }
        if (arg == "--list" || arg == "--ban" || arg == "--unban") {
            if (i + 1 >= argc || !moderation.empty()) {
                Usage();
                return 2;
            }
            moderation = arg;
            subject = argv[++i];
            // --list BOARD may be followed by how many.
            if (arg == "--list" && i + 1 < argc && argv[i + 1][0] != '-') {
                if (!ParseLong(argv[++i], 1, 100000, listCount)) {
                    std::fprintf(stderr, "quellor-scores: --list BOARD N takes N from 1 to 100000\n");
                    return 2;
                }
            }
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
            dbGiven = true;
        } else if (arg == "--max-score") {
            if (!ParseLong(value, 0, 2147483647LL, opts.maxScore)) {
                std::fprintf(stderr, "quellor-scores: --max-score takes a number from 0 to 2147483647\n");
                return 2;
            }
        } else if (arg == "--trust-proxy") {
            unsigned char buf[16];
            if (inet_pton(AF_INET, value, buf) != 1 && inet_pton(AF_INET6, value, buf) != 1) {
                std::fprintf(stderr, "quellor-scores: --trust-proxy takes an IP address, not %s\n", value);
                return 2;
            }
            opts.trustedProxies.push_back(value);
        } else if (arg == "--per-address" || arg == "--max-connections") {
            long long n = 0;
            if (!ParseLong(value, 1, 1000000, n)) {
                std::fprintf(stderr, "quellor-scores: %s takes a number from 1 to 1000000\n", arg.c_str());
                return 2;
            }
            (arg == "--per-address" ? opts.limits.perAddress : opts.limits.maxConnections) = (int)n;
        } else if (arg == "--request-timeout") {
            long long n = 0;
            if (!ParseLong(value, 1, 3600, n)) {
                std::fprintf(stderr, "quellor-scores: --request-timeout takes seconds from 1 to 3600\n");
                return 2;
            }
            opts.limits.requestSeconds = (double)n;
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
        } else {
            Usage();
            return 2;
        }
    }
    if (!moderation.empty()) {
        if (!dbGiven) {
            std::fprintf(stderr, "quellor-scores: %s needs --db\n", moderation.c_str());
            return 2;
        }
        return Moderate(opts.db, moderation, subject, listCount);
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
