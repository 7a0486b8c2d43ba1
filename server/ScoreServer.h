// The score server: "GET /Scores.php?Game=0558&Score=..." stores a game's
// record and answers with the online top five of every path; every other
// GET under "/", "/board/", "/api/" and "/static/" goes to the public
// pages and the JSON API (Web.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "HttpFront.h"
#include "Html.h"
#include "HttpTypes.h"
#include "Record.h"
#include "ScoreBook.h"
#include "ScoreProtocol.h"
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
    int threads = 64;  // workers for requests that wait on the database
    bool fullSync = true;
    std::string web;  // the pages' pictures and styles; empty: quellor-web beside the executable
    FILE* log = stdout;
    long long maxScore = kDefaultMaxScore;
    // Peers whose X-Forwarded-For names the player (the last entry only).
    std::vector<std::string> trustedProxies;
    HttpLimits limits;
};

// Request limits: the longest genuine submission is about 700 bytes even
// with every character escaped.
const size_t kMaxTarget = 2048;
const size_t kMaxHeaders = 32;
const size_t kMaxHeaderBytes = 8192;

class ScoreServer {
public:
    ServerOptions options;
    ScoreScrambler scrambler;
    ScoreBook book;
    RateLimiter limiter;
    HttpFront http;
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
    bool Running() const { return http.Running(); }

    // Every route of the server, in one place: a request in, a reply out.
    HttpReply Dispatch(const HttpRequest& req);

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::mutex stopMu_;
    std::condition_variable stopWake_;
    bool stopRequested_ = false;
    HttpReply Refuse(const HttpRequest& req, int status, const char* why);
    HttpReply HandleScores(const HttpRequest& req);
    HttpReply HandleHealth(const HttpRequest& req);
    HttpReply HandleWeb(const HttpRequest& req);
};

// Everything after "?" of a target split on "&" into name and raw value;
// false when a name repeats.
bool SplitQuery(const std::string& target, std::unordered_map<std::string, std::string>& params);
