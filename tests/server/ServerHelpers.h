// Helpers for the score server tests: raw HTTP over loopback, submissions
// built the way the game builds them, and direct looks into the database.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Record.h"
#include "ScoreProtocol.h"

class WireReply {
public:
    int status = 0;  // 0: no reply at all
    std::string body;
    std::string raw;
};

// Sends text as it stands and reads until the server closes (or 5 s pass).
inline WireReply RawRequest(int port, const std::string& text) {
    WireReply reply;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        close(fd);
        return reply;
    }
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += (size_t)n;
    }
    char buf[8192];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) break;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.raw.append(buf, (size_t)n);
    }
    close(fd);
    if (reply.raw.compare(0, 9, "HTTP/1.1 ") == 0) reply.status = std::atoi(reply.raw.c_str() + 9);
    size_t blank = reply.raw.find("\r\n\r\n");
    if (blank != std::string::npos) reply.body = reply.raw.substr(blank + 4);
    return reply;
}

inline WireReply Get(int port, const std::string& target) {
    return RawRequest(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

inline ScoreRecord Player(const std::string& identity, const std::string& name, long long best1,
                          long long latest1 = 1, long long best2 = 0, long long best3 = 0) {
    ScoreRecord r;
    r.identity = identity;
    r.name = name;
    r.name.resize(12, ' ');
    r.version = 1;
    r.best[1] = best1;
    r.latest[1] = best1 ? latest1 : 0;
    r.best[2] = best2;
    r.latest[2] = best2 ? 1 : 0;
    r.best[3] = best3;
    r.latest[3] = best3 ? 1 : 0;
    return r;
}

inline std::string ScrambledEscaped(const std::string& plain) {
    ScoreScrambler s;
    s.Build(kQuellorKeyword, kQuellorGameNum);
    return EscapeScoreData(s.Scramble(plain));
}

inline std::string SubmitPath(const ScoreRecord& r) {
    return std::string("/") + kScoreQuery + ScrambledEscaped(FormatScoreRecord(r));
}

// Runs one query returning a number against the database file (-1 on error).
inline long long DbNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    long long v = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

// Payload fields as the game's Split counts them (from 1).
inline std::string Field(const std::string& payload, int n) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t brace = payload.find('{', start);
        if (brace == std::string::npos) return "-=+=-";
        start = brace + 1;
    }
    size_t brace = payload.find('{', start);
    if (brace == std::string::npos) return "-=+=-";
    return payload.substr(start, brace - start);
}

inline std::string Payload(const std::string& body) {
    size_t a = body.find("[-\r\nData-]");
    size_t b = body.find("[-\r\nEnd-]");
    if (a == std::string::npos || b == std::string::npos || b < a) return "";
    return body.substr(a + 10, b - a - 10);
}

inline std::string TempDir() {
    char tmpl[] = "/tmp/quellor-scores-XXXXXX";
    return mkdtemp(tmpl);
}

// ---- The two databases the server runs on ----

enum class Backend { SQLite, PostgreSQL };

inline const char* BackendName(Backend b) { return b == Backend::SQLite ? "SQLite" : "PostgreSQL"; }
inline void PrintTo(Backend b, std::ostream* os) { *os << BackendName(b); }

// The PostgreSQL cluster to test against: QUELLOR_TEST_PG as a URL, or
// QUELLOR_TEST_PG_STATE naming the state file scripts/pg-scratch wrote
// (its last line is the URL; ctest starts that cluster for the server
// tests). Empty when there is none.
inline std::string PgAdminUrl() {
    if (const char* url = std::getenv("QUELLOR_TEST_PG")) return url;
    const char* state = std::getenv("QUELLOR_TEST_PG_STATE");
    if (!state) return "";
    std::ifstream in(state);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.compare(0, 13, "postgresql://") == 0 ? last : "";
}

// Runs one statement; the first column of the first row as a number, -1 on
// any failure.
inline long long PgNumber(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    long long v = -1;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* res = PQexec(conn, sql.c_str());
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) >= 1 && PQnfields(res) >= 1)
            v = std::atoll(PQgetvalue(res, 0, 0));
        else if (PQresultStatus(res) == PGRES_COMMAND_OK)
            v = 0;
        PQclear(res);
    }
    PQfinish(conn);
    return v;
}

// A fresh, empty database for one test: a SQLite file in a folder of its
// own, or a database of its own in the test cluster.
class TestDb {
public:
    Backend backend = Backend::SQLite;
    std::string dir;    // a temporary folder for the test's files (both backends)
    std::string where;  // what --db takes
    std::string name;   // PostgreSQL: the database's name
    std::string admin;  // PostgreSQL: the cluster's maintenance database

    // False (with why) when the backend cannot be had here.
    bool Create(Backend b, std::string& why) {
        backend = b;
        dir = TempDir();
        if (b == Backend::SQLite) {
            where = dir + "/scores.db";
            return true;
        }
        admin = PgAdminUrl();
        if (admin.empty()) {
            why = "no PostgreSQL cluster (set QUELLOR_TEST_PG or run through ctest)";
            return false;
        }
        static std::atomic<int> counter{0};
        name = "quellor_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        if (PgNumber(admin, "CREATE DATABASE " + name) != 0) {
            why = "cannot create database " + name + " in " + admin;
            return false;
        }
        where = admin.substr(0, admin.rfind('/') + 1) + name;
        return true;
    }
    long long Number(const std::string& sql) const {
        return backend == Backend::SQLite ? DbNumber(where, sql) : PgNumber(where, sql);
    }
    // Every row of the table as "identity|board|name|best|latest", sorted.
    std::vector<std::string> Table() const {
        std::vector<std::string> rows;
        const char sql[] = "SELECT identity, board, name, best, latest FROM scores";
        auto add = [&rows](const std::string* f) {
            rows.push_back(f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3] + "|" + f[4]);
        };
        std::string f[5];
        if (backend == Backend::SQLite) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
                    while (sqlite3_step(st) == SQLITE_ROW) {
                        for (int i = 0; i < 5; ++i) f[i] = (const char*)sqlite3_column_text(st, i);
                        add(f);
                    }
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
        } else {
            PGconn* conn = PQconnectdb(where.c_str());
            PGresult* res = PQexec(conn, sql);
            if (PQresultStatus(res) == PGRES_TUPLES_OK)
                for (int r = 0; r < PQntuples(res); ++r) {
                    for (int i = 0; i < 5; ++i) f[i] = PQgetvalue(res, r, i);
                    add(f);
                }
            PQclear(res);
            PQfinish(conn);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // identity -> best on one board, as stored.
    std::map<std::string, long long> Bests(int board) const {
        std::map<std::string, long long> bests;
        std::string sql = "SELECT identity, best FROM scores WHERE board = " + std::to_string(board);
        if (backend == Backend::SQLite) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
                    while (sqlite3_step(st) == SQLITE_ROW)
                        bests[(const char*)sqlite3_column_text(st, 0)] = sqlite3_column_int64(st, 1);
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
            return bests;
        }
        PGconn* conn = PQconnectdb(where.c_str());
        PGresult* res = PQexec(conn, sql.c_str());
        if (PQresultStatus(res) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(res); ++i)
                bests[PQgetvalue(res, i, 0)] = std::atoll(PQgetvalue(res, i, 1));
        PQclear(res);
        PQfinish(conn);
        return bests;
    }
    ~TestDb() {
        if (!name.empty()) PgNumber(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
};

// Names parameterised cases after the backend: Backends/ScoreServerTest.X/SQLite.
inline std::string BackendParamName(const ::testing::TestParamInfo<Backend>& info) {
    return BackendName(info.param);
}

#define QUELLOR_BACKENDS ::testing::Values(Backend::SQLite, Backend::PostgreSQL), BackendParamName

// Whether a PostgreSQL cluster was promised (by ctest): then not having
// one fails the test instead of skipping it.
inline bool PgPromised() { return std::getenv("QUELLOR_TEST_PG") || std::getenv("QUELLOR_TEST_PG_STATE"); }

inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&addr, sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, (sockaddr*)&addr, &len);
    close(fd);
    return ntohs(addr.sin_port);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives db a fresh database for backend. Without a cluster the PostgreSQL
// cases are skipped, unless one was promised: then they fail.
#define QUELLOR_OPEN_DB(db, backend)                                            \
    do {                                                                        \
        std::string why_;                                                       \
        if (!(db).Create((backend), why_)) {                                    \
            if ((backend) == Backend::SQLite || PgPromised()) FAIL() << why_;   \
            GTEST_SKIP() << why_;                                               \
        }                                                                       \
    } while (0)
