// The score server: "GET /Scores.php?Game=0558&Score=..." stores a game's
// record and answers with the online top five of every path; every other
// GET goes to the public pages and the JSON API (Web.h).
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Html.h"
#include "Record.h"
#include "ScoreBook.h"
#include "Scramble.h"
#include "Web.h"

// Submissions per address: a bucket of `burst` tokens refilled at `rate`
// per second. A rate of 0 turns the limit off (load tests from one address).
class RateLimiter {
public:
    double rate = 10;
    double burst = 20;
    bool Allow(const std::string& address, double nowSeconds);

private:
    class Bucket {
    public:
        double tokens = 0;
        double last = 0;
    };
    std::mutex mu_;
    std::unordered_map<std::string, Bucket> buckets_;
};

class ServerOptions {
public:
    std::string host = "0.0.0.0";
    int port = 80;  // 0: any free port (tests)
    std::string db = "scores.db";
    double rate = 10;
    double burst = 20;
    int threads = 64;  // each open connection holds a worker
    bool fullSync = true;
    std::string web;  // the pages' pictures and styles; empty: quellor-web beside the executable
    FILE* log = stdout;
};

// Request limits: the longest genuine submission is about 700 bytes even
// with every character escaped.
const size_t kMaxTarget = 2048;
const size_t kMaxHeaders = 32;
const size_t kMaxHeaderBytes = 8192;

// Reaches the listening socket, which the library keeps to itself, to give
// it a deeper accept queue than the library's built-in five.
class HttpServer : public httplib::Server {
public:
    int ListenSocket() const { return svr_sock_; }
};

class ScoreServer {
public:
    ServerOptions options;
    ScoreScrambler scrambler;
    ScoreBook book;
    RateLimiter limiter;
    HttpServer http;
    WebAssets assets;
    WebCache webCache;
    int port = 0;
    std::string error;

    // Opens the database and binds the port; false (with error) on failure.
    bool Start(const ServerOptions& opts);
    // Serves until Stop, finishes the requests under way, closes the database.
    void Run();
    // Safe from any thread.
    void Stop();

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> runFinished_{false};
    void Refuse(const httplib::Request& req, httplib::Response& res, int status, const char* why);
    void HandleScores(const httplib::Request& req, httplib::Response& res);
    void HandleWeb(const httplib::Request& req, httplib::Response& res);
};

// Everything after "?" of a target split on "&" into name and raw value;
// false when a name repeats.
bool SplitQuery(const std::string& target, std::unordered_map<std::string, std::string>& params);
