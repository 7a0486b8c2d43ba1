// The server's face to the network, built so that no client can hold it:
//
// - a few threads wait on epoll for every socket, so an idle or slow
//   connection costs memory, not a thread;
// - a request whose line and headers have not all arrived within
//   requestSeconds of its start is cut off, however steadily it drips;
// - each connection reads into a fixed pool of connectionMemory bytes:
//   headers beyond it are refused (431) instead of buffered;
// - one address may hold at most perAddress connections (refused at
//   accept); behind a trusted proxy the address it forwards counts;
// - past maxConnections open connections a request is answered 503 at
//   once instead of waiting for a turn;
// - handlers that may block (the database) run on a pool of worker threads
//   while their connection is parked; quick ones answer on the spot.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "HttpTypes.h"

struct MHD_Daemon;
struct MHD_Connection;

class HttpLimits {
public:
    int perAddress = 32;
    int maxConnections = 1000;
    double requestSeconds = 5;
    unsigned idleSeconds = 5;  // no byte either way for this long ends a connection
    size_t connectionMemory = 24 * 1024;
    int ioThreads = 2;
    int workers = 64;
    size_t maxBody = 4096;
};

class HttpFront {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    using Logger = std::function<void(const std::string&)>;

    HttpLimits limits;
    std::set<std::string> trustedProxies;
    Handler handler;                                // may block: runs on a worker
    std::function<bool(const HttpRequest&)> quick;  // true: answer on the I/O thread
    Logger log;
    std::string error;

    ~HttpFront() { Stop(); }
    // Binds host:port (port 0: any free one) and starts serving.
    bool Start(const std::string& host, int port);
    int Port() const { return port_; }
    bool Running() const { return daemon_ != nullptr; }
    // Stops accepting, lets the handlers under way answer, closes every
    // connection.
    void Stop();

    // The address a request counts for: the last X-Forwarded-For entry when
    // the peer is a trusted proxy and that entry is an address, else the peer.
    static std::string ClientAddress(const std::string& peer, const std::string* forwarded,
                                     const std::set<std::string>& trusted);

    class Conn;
    class Pending;

private:
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;

    std::mutex mu_;  // the tables below
    std::unordered_map<Conn*, bool> conns_;
    std::map<std::string, int> perAddress_;  // open connections per counted address
    int open_ = 0;
    std::map<std::string, int> refusedAccepts_;  // since the last summary in the log
    std::map<std::string, int> librarySummary_;  // the library's messages, by kind, since then
    int libraryLines_ = 0;                       // the library's lines logged as they came, since then
    std::chrono::steady_clock::time_point lastSummary_{};
    std::atomic<int> parked_{0};  // requests handed to a worker and not yet answered

    std::mutex workMu_;
    std::condition_variable workWake_, workIdle_;
    std::deque<Pending*> work_;
    int busy_ = 0;  // jobs queued or running
    bool workStop_ = false;
    std::vector<std::thread> workers_;

    std::thread reaper_;
    std::mutex reaperMu_;
    std::condition_variable reaperWake_;
    bool reaperStop_ = false;

    void WorkLoop();
    void ReapLoop();
    void Enqueue(Pending* p);
    void Count(const std::string& address, int delta);

    friend class HttpCallbacks;
    int Answer(MHD_Connection* c, Pending* p, const HttpReply& reply);
};
