// Helpers for the score server tests: raw HTTP over loopback, submissions
// built the way the game builds them, and direct looks into the database.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Record.h"
#include "Scramble.h"

class HttpReply {
public:
    int status = 0;  // 0: no reply at all
    std::string body;
    std::string raw;
};

// Sends text as it stands and reads until the server closes (or 5 s pass).
inline HttpReply RawRequest(int port, const std::string& text) {
    HttpReply reply;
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

inline HttpReply Get(int port, const std::string& target) {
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
    return "/Scores.php?Game=0558&Score=" + ScrambledEscaped(FormatScoreRecord(r));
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
