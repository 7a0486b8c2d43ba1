// The HTTP client: requests, the receive loop, refusals and deadlines, and exchanges on a worker thread.
#include <gtest/gtest.h>

#include <netdb.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "LogRecorder.h"
#include "LoopbackServer.h"
#include "VelkSys.h"

namespace {

const std::string kData = "[-\r\nData-]";
const std::string kEnd = "[-\r\nEnd-]";

std::string Chunks(const std::vector<std::string>& chunks) {
    ASys.URLStart();
    for (const std::string& c : chunks) ASys.URLChunk(c.data(), (int)c.size());
    return ASys.URLGrabbed;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(HttpClient, SendsExactlyTheRequestLineHostAndConnectionClose) {
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "ok" + kEnd}};
    server.Start();
    ASys.URLData(server.Address(), "Scores.php?Game=0558&Score=a*!U!*b");
    server.Join();
    EXPECT_EQ(server.request, "GET /Scores.php?Game=0558&Score=a*!U!*b HTTP/1.1\r\nHost: " +
                                  server.Address() + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(ASys.URLGrabbed, "ok");
}

// The receive loop on its own, chunk by chunk.
TEST(HttpClient, PayloadCases) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::string payload;
    } cases[] = {
        {"markers around XYZ", {"HTTP/1.1 200 OK\r\n\r\n" + kData + "XYZ" + kEnd}, "XYZ"},
        {"end marker missing keeps the rest of the receive", {kData + "XYZ\r\ntail"}, "XYZ\r\ntail"},
        {"tab and high bytes dropped", {kData + "X\tY\x80Z\xff" + kEnd}, "XYZ"},
        {"DEL is kept as printable", {kData + "A\x7f" + kEnd}, "A\x7f"},
        {"no markers", {"HTTP/1.1 200 OK\r\n\r\nhello"}, ""},
        {"text after the end marker ignored", {kData + "AB" + kEnd + "CD"}, "AB"},
        {"empty payload", {kData + kEnd}, ""},
        {"markers split across two receives", {kData + "XY", "Z" + kEnd}, "XY"},
        {"end marker before the start marker does not cut", {kEnd + kData + "Q" + kEnd}, "Q"},
        {"marker with a dropped byte inside still matches", {"[-\r\n\tData-]Q" + kEnd}, "Q"},
    };
    for (const Case& c : cases) EXPECT_EQ(Chunks(c.chunks), c.payload) << c.name;
}

TEST(HttpClient, PayloadOverTheSocketWhenReplyArrivesInPieces) {
    LoopbackServer server;
    // Headers first, body later: the markers still share one receive.
    server.script = {{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n"},
                     {kData + "OnlineScores{1{" + kEnd, 100}};
    server.Start();
    ASys.URLData(server.Address(), "x");
    EXPECT_EQ(ASys.URLGrabbed, "OnlineScores{1{");
}

TEST(HttpClient, RefusedConnectionGivesEmptyPayloadAndSaysSo) {
    int port;
    {
        LoopbackServer closed;  // take a free port, then let it go
        port = closed.port;
    }
    ASys.URLGrabbed = "stale";
    StartLog();
    auto t = std::chrono::steady_clock::now();
    ASys.URLData("127.0.0.1:" + std::to_string(port), "x");
    std::string out = TakeLog();
    EXPECT_LT(SecondsSince(t), 3.5);
    EXPECT_EQ(ASys.URLGrabbed, "");
    // One line between blank ones: the text ends with a single newline.
    EXPECT_NE(out.find("\n-=Unable to Connect=-\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("-=Unable to Connect=-\n\n"), std::string::npos) << out;
}

TEST(HttpClient, OldExchangeConnectsBlockingAndSaysSoWhenItCannot) {
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "old" + kEnd}};
    server.Start();
    ASys.URLDataOld(server.Address(), "x");
    server.Join();
    EXPECT_EQ(ASys.URLGrabbed, "old");
    int port;
    {
        LoopbackServer closed;
        port = closed.port;
    }
    StartLog();
    ASys.URLDataOld("127.0.0.1:" + std::to_string(port), "x");
    std::string out = TakeLog();
    EXPECT_EQ(ASys.URLGrabbed, "");
    EXPECT_NE(out.find("Could not connect"), std::string::npos) << out;
}

TEST(HttpClient, StalledServerReturnsWithinTheReceiveLimit) {
    LoopbackServer server;
    server.stallForever = true;
    server.Start();
    auto t = std::chrono::steady_clock::now();
    ASys.URLData(server.Address(), "x");
    double took = SecondsSince(t);
    EXPECT_TRUE(server.accepted);
    EXPECT_EQ(ASys.URLGrabbed, "");
    EXPECT_GE(took, 4.5);   // it did wait for the server
    EXPECT_LT(took, 15.0);  // and did not wait forever (5 s limit, generous margin)
}

TEST(HttpClient, DripFeedingServerIsCutOffByTheWholeExchangeLimit) {
    ASys.URLRecvLimitMs = 400;
    ASys.URLTotalLimitMs = 1000;
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "P"}};
    server.dripMs = 100;  // never silent for long enough to hit the receive limit
    server.Start();
    auto t = std::chrono::steady_clock::now();
    ASys.URLData(server.Address(), "x");
    double took = SecondsSince(t);
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 8.0);
}

TEST(HttpClient, FloodingServerIsCutOffByTheByteLimit) {
    ASys.URLMaxBytes = 200000;
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n"}};
    server.flood = true;  // never stops sending
    server.Start();
    auto t = std::chrono::steady_clock::now();
    ASys.URLData(server.Address(), "x");
    // Left alone, the exchange would run into its 10 s limit.
    EXPECT_LT(SecondsSince(t), 5.0);
    EXPECT_EQ(ASys.URLGrabbed, "");
}

TEST(HttpClient, RequestsThatWouldInjectHeadersOrHaveABadPortAreNotSent) {
    LoopbackServer server;
    server.Start();
    StartLog();
    ASys.URLData(server.Address(), "x HTTP/1.1\r\nX-Evil: 1\r\n\r\n");
    ASys.URLData("127.0.0.1:" + std::to_string(server.port) + "\nX: y", "x");
    ASys.URLData("127.0.0.1:99999", "x");
    ASys.URLData("127.0.0.1:", "x");
    std::string out = TakeLog();
    EXPECT_EQ(ASys.URLGrabbed, "");
    // Give a connection the time to arrive; none may.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(server.accepted);
    EXPECT_NE(out.find("Bad HTTP request refused"), std::string::npos);
}

TEST(HttpClient, ScoreServerFromTheEnvironment) {
    struct Case {
        const char* value;  // nullptr: unset
        const char* host;
    } cases[] = {
        {nullptr, "localhost"},
        {"", "localhost"},
        {"scores.example.org", "scores.example.org"},
        {"127.0.0.1:8080", "127.0.0.1:8080"},
        {"host:0", "localhost"},
        {"host:65536", "localhost"},
        {"host:80a", "localhost"},
        {":80", "localhost"},
        {"bad host", "localhost"},
        {"a/b", "localhost"},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("QUELLOR_SCORE_SERVER", c.value, 1);
        else
            unsetenv("QUELLOR_SCORE_SERVER");
        StartLog();
        EXPECT_EQ(ASys.ScoreServerSys(), c.host) << (c.value ? c.value : "(unset)");
        TakeLog();
    }
}

TEST(HttpClient, SystemUsernameIsThePlaceholder) {
    EXPECT_EQ(ASys.SystemUsername(), "Enter Your Name");
}

// ---- The same exchange on a worker thread ----

namespace {

// Waits for the background exchange the way the game does, one call a pass.
// The log is the caller's: until the call that reports the end, not a line
// may have been added to it. Returns what that call printed; fails after
// 30 s.
std::string FinishInBackground() {
    StartLog();
    bool done = false;
    for (int i = 0; i < 30000 && !done; ++i) {
        int before = ASys.DebugMessages;
        done = ASys.URLDataFinished() == 1;
        if (!done) {
            EXPECT_EQ(ASys.DebugMessages, before) << "a log line before the exchange was collected";
            usleep(1000);
        }
    }
    std::string out = TakeLog();
    EXPECT_TRUE(done) << "the exchange never ended";
    EXPECT_EQ(ASys.URLDataBusy(), 0);
    return out;
}

int FreePort() {
    LoopbackServer closed;  // take a free port, then let it go
    return closed.port;
}

int SlowLookup(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return getaddrinfo(host, service, hints, result);
}

}  // namespace

TEST(HttpClientInBackground, EveryWayAnExchangeEndsIsReportedToTheCaller) {
    const std::string ok = "HTTP/1.1 200 OK\r\n\r\n" + kData + "OnlineScores{1{" + kEnd;
    struct Case {
        const char* what;
        bool v6;
        std::function<std::string(LoopbackServer&)> prepare;  // configures, returns the address
        std::string payload;
        const char* logged;  // "" for nothing at all
        int totalMs = 2000;
    } cases[] = {
        {"an answer", false, [&](LoopbackServer& s) { s.script = {{ok}}; s.Start(); return s.Address(); },
         "OnlineScores{1{", ""},
        {"an answer over IPv6", true, [&](LoopbackServer& s) { s.script = {{ok}}; s.Start(); return s.Address(); },
         "OnlineScores{1{", ""},
        {"a stalled server", false, [](LoopbackServer& s) { s.stallForever = true; s.Start(); return s.Address(); },
         "", "> HTTP server stopped answering\n"},
        {"a drip-fed reply", false,
         [](LoopbackServer& s) {
             s.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "P"}};
             s.dripMs = 100;
             s.Start();
             return s.Address();
         },
         "P", "> HTTP reply took too long\n", 1000},
        {"a refused connection", false,
         [](LoopbackServer&) { return "127.0.0.1:" + std::to_string(FreePort()); }, "", "\n-=Unable to Connect=-\n"},
        // The whole 10 s for the lookup: a slow resolver must not pass for a
        // name that is found late.
        {"a name that does not resolve", false, [](LoopbackServer&) { return std::string("quellor-scores.invalid"); },
         "", "", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASys.URLRecvLimitMs = 400;
        ASys.URLTotalLimitMs = c.totalMs;
        LoopbackServer server(c.v6);
        std::string address = c.prepare(server);
        ASys.URLGrabbed = "stale";
        ASSERT_EQ(ASys.URLDataStart(address, "Scores.php?Game=0558&Score=a*!U!*b"), 1);
        EXPECT_EQ(ASys.URLGrabbed, "") << "a new exchange starts with no payload";
        // One at a time: a second one is turned away while this one runs.
        EXPECT_EQ(ASys.URLDataBusy(), 1);
        EXPECT_EQ(ASys.URLDataStart(address, "second"), 0);
        std::string printed = FinishInBackground();
        EXPECT_EQ(ASys.URLGrabbed, c.payload);
        if (*c.logged)
            EXPECT_NE(printed.find(c.logged), std::string::npos) << printed;
        else
            EXPECT_EQ(printed, "");
        if (server.accepted && !server.stallForever && server.dripMs == 0) {
            server.Join();
            // Byte for byte what the blocking exchange sends; the Host line
            // names the server as it was given, brackets and all.
            EXPECT_EQ(server.request, "GET /Scores.php?Game=0558&Score=a*!U!*b HTTP/1.1\r\nHost: " + address +
                                          "\r\nConnection: close\r\n\r\n");
        }
    }
}

TEST(HttpClient, ScoreServerMayBeAnIPv6Address) {
    struct Case {
        const char* value;
        const char* host;
    } cases[] = {
        {"[::1]:8080", "[::1]:8080"},
        {"[::1]", "[::1]"},
        {"[::1]x", "localhost"},
        {"[::1", "localhost"},
        {"[host.name]:80", "localhost"},
        {"::1", "localhost"},  // a bare address cannot be told from a port
    };
    for (const Case& c : cases) {
        setenv("QUELLOR_SCORE_SERVER", c.value, 1);
        StartLog();
        EXPECT_EQ(ASys.ScoreServerSys(), c.host) << c.value;
        TakeLog();
    }
    unsetenv("QUELLOR_SCORE_SERVER");
}

// A lookup that hangs is left behind at the exchange's deadline, in the
// blocking form as in the background; the lookup frees its own result when
// it comes back later.
TEST(HttpClient, ASlowNameLookupEndsTheExchangeAtItsDeadline) {
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "late" + kEnd}};
    server.Start();
    HostLookup = SlowLookup;
    ASys.URLTotalLimitMs = 300;
    StartLog();
    ASys.URLData(server.Address(), "x");
    std::string blocking = TakeLog();
    ASSERT_EQ(ASys.URLDataStart(server.Address(), "x"), 1);
    std::string background = FinishInBackground();
    HostLookup = getaddrinfo;
    for (const std::string& out : {blocking, background}) {
        EXPECT_NE(out.find("> HTTP server name not found in time\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Unable to Connect"), std::string::npos) << out;
    }
    EXPECT_EQ(ASys.URLGrabbed, "");
    EXPECT_FALSE(server.accepted);
}

// Quitting drops the exchange in flight at once: the socket is shut so the
// server sees the client leave long before any limit, and nothing of the
// exchange is printed or kept. Also while the name is still being looked up.
TEST(HttpClient, AnAbandonedExchangeLetsGoAtOnceAndLeavesNothing) {
    ASys.URLRecvLimitMs = 60000;
    ASys.URLTotalLimitMs = 60000;
    {
        LoopbackServer server;
        server.stallForever = true;
        server.Start();
        ASSERT_EQ(ASys.URLDataStart(server.Address(), "x"), 1);
        for (int i = 0; i < 5000 && !server.accepted; ++i) usleep(1000);
        ASSERT_TRUE(server.accepted);
        int logged = ASys.DebugMessages;
        ASys.URLDataAbandon();
        EXPECT_EQ(ASys.URLDataBusy(), 0);
        EXPECT_EQ(ASys.URLDataFinished(), 0);
        // Generous: the point is that it happens well before the 60 s limits.
        for (int i = 0; i < 10000 && !server.peerLeft; ++i) usleep(1000);
        EXPECT_TRUE(server.peerLeft) << "the abandoned exchange still holds its connection";
        EXPECT_EQ(ASys.DebugMessages, logged);
    }
    HostLookup = SlowLookup;
    ASSERT_EQ(ASys.URLDataStart("127.0.0.1:" + std::to_string(FreePort()), "x"), 1);
    ASys.URLDataAbandon();
    HostLookup = getaddrinfo;
    EXPECT_EQ(ASys.URLDataBusy(), 0);
    // A new exchange may start at once.
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "next" + kEnd}};
    server.Start();
    ASSERT_EQ(ASys.URLDataStart(server.Address(), "x"), 1);
    FinishInBackground();
    EXPECT_EQ(ASys.URLGrabbed, "next");
}
