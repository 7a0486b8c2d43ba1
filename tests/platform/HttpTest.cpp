/*
 * Runs the HTTP client on the global ASys against a LoopbackServer that can answer from a script,
 * stall, drip-feed or flood, and checks both the request bytes sent and the payload left in
 * URLGrabbed. Payload extraction is also driven without a socket: URLStart resets the receive
 * state and each URLChunk call acts as one receive. The payload is the printable text between the
 * kData and kEnd markers. The receive, whole-exchange and byte limits are set through
 * URLRecvLimitMs, URLTotalLimitMs and URLMaxBytes before URLData is called.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "LoopbackServer.h"
#include "VelkSys.h"

namespace {

// Both markers contain CR LF, which the receive loop keeps; tab and bytes above 0x7f are dropped
// before matching, so a marker with a tab inside still matches.
const std::string kData = "[-\r\nData-]";
const std::string kEnd = "[-\r\nEnd-]";

// Calls URLStart first so no state carries over from an earlier case, then hands each chunk to
// URLChunk in order as if it were one receive.
std::string Chunks(const std::vector<std::string>& chunks) {
    ASys.URLStart();
    for (const std::string& c : chunks) ASys.URLChunk(c.data(), (int)c.size());
    return ASys.URLGrabbed;
}

// Uses the monotonic clock, so the timeout bounds below are not thrown off by wall-clock changes.
double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// The path goes after "/" unchanged, including * and !, and Host repeats the address as given.
TEST(HttpClient, SendsExactlyTheRequestLineHostAndConnectionClose) {
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n" + kData + "ok" + kEnd}};
    server.Start();
    ASys.URLData(server.Address(), "Scores.php?Game=0558&Score=a*!U!*b");
    // Join waits for the server thread, so server.request is complete before it is compared.
    server.Join();
    EXPECT_EQ(server.request, "GET /Scores.php?Game=0558&Score=a*!U!*b HTTP/1.1\r\nHost: " +
                                  server.Address() + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(ASys.URLGrabbed, "ok");
}

// The receive loop on its own, chunk by chunk.
TEST(HttpClient, PayloadCases) {
    // name labels a failure, chunks are fed in order as separate receives, and payload is the
    // expected URLGrabbed.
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
    // In the split case the first receive holds the start marker but no end marker, so "XY" is
    // kept and the later "Z" does not extend it.
    for (const Case& c : cases) EXPECT_EQ(Chunks(c.chunks), c.payload) << c.name;
}

TEST(HttpClient, PayloadOverTheSocketWhenReplyArrivesInPieces) {
    LoopbackServer server;
    // Headers first, body later: the markers still share one receive.
    server.script = {{"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n"},
                     {kData + "OnlineScores{1{" + kEnd, 100}};
    server.Start();
    // URLData blocks until the exchange ends, so URLGrabbed can be checked without joining the
    // server.
    ASys.URLData(server.Address(), "x");
    EXPECT_EQ(ASys.URLGrabbed, "OnlineScores{1{");
}

TEST(HttpClient, RefusedConnectionGivesEmptyPayloadAndSaysSo) {
    int port;
    {
        LoopbackServer closed;  // take a free port, then let it go
        port = closed.port;
    }
    // A stale value shows that a failed connection clears URLGrabbed rather than leaving the old
    // payload.
    ASys.URLGrabbed = "stale";
    testing::internal::CaptureStdout();
    auto t = std::chrono::steady_clock::now();
    ASys.URLData("127.0.0.1:" + std::to_string(port), "x");
    std::string out = testing::internal::GetCapturedStdout();
    // A refused connection must come back well inside the receive limit.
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
    // URLDataOld is the second entry point; on failure it prints a different message, "Could not
    // connect".
    ASys.URLDataOld(server.Address(), "x");
    server.Join();
    EXPECT_EQ(ASys.URLGrabbed, "old");
    int port;
    {
        LoopbackServer closed;
        port = closed.port;
    }
    testing::internal::CaptureStdout();
    ASys.URLDataOld("127.0.0.1:" + std::to_string(port), "x");
    std::string out = testing::internal::GetCapturedStdout();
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
    // accepted shows the connection was made, so the wait measured comes from the receive, not the
    // connect.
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
    // Drips every 100 ms stay under the 400 ms receive limit, so only the 1000 ms total limit can
    // end the exchange; the 0.9 s bound allows timer slack.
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
    // The reply carries no markers, so nothing is grabbed even though bytes arrived.
    EXPECT_EQ(ASys.URLGrabbed, "");
}

TEST(HttpClient, RequestsThatWouldInjectHeadersOrHaveABadPortAreNotSent) {
    LoopbackServer server;
    server.Start();
    testing::internal::CaptureStdout();
    // The four calls carry CR LF in the path, a newline after the port, a port above 65535 and an
    // empty port.
    ASys.URLData(server.Address(), "x HTTP/1.1\r\nX-Evil: 1\r\n\r\n");
    ASys.URLData("127.0.0.1:" + std::to_string(server.port) + "\nX: y", "x");
    ASys.URLData("127.0.0.1:99999", "x");
    ASys.URLData("127.0.0.1:", "x");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ASys.URLGrabbed, "");
    // Give a connection the time to arrive; none may.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(server.accepted);
    EXPECT_NE(out.find("Bad HTTP request refused"), std::string::npos);
}

// An unset or empty variable falls back to localhost, as do port 0, port 65536, a non-digit port,
// an empty host, a space and a slash.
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
        testing::internal::CaptureStdout();
        EXPECT_EQ(ASys.ScoreServerSys(), c.host) << (c.value ? c.value : "(unset)");
        testing::internal::GetCapturedStdout();
    }
}

TEST(HttpClient, SystemUsernameIsThePlaceholder) {
    // SystemUsername returns this fixed text.
    EXPECT_EQ(ASys.SystemUsername(), "Enter Your Name");
}
