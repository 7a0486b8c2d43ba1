// The server against clients that try to hold it or fill its memory, on
// loopback: attackers connect from 127.0.0.2 and up so that what falls on
// them can be told apart from the honest client on 127.0.0.1.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScoreServer.h"
#include "ServerHelpers.h"

namespace {

// A connection from a chosen loopback address; -1 when refused at once.
int ConnectFrom(const char* source, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (sockaddr*)&from, sizeof from) != 0 || connect(fd, (sockaddr*)&to, sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += (size_t)n;
    }
    return true;
}

// Whether the server has closed fd: end of file (or a reset) within
// waitMs. Whatever it sent first is appended to *got.
bool ClosedByServer(int fd, int waitMs, std::string* got = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return true;
        if (got) got->append(buf, (size_t)n);
    }
    return false;
}

long StatusField(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(name), name) == 0) return std::atol(line.c_str() + std::strlen(name) + 1);
    return -1;
}

class HostileClients : public ::testing::Test {
protected:
    TestDb store;
    std::unique_ptr<ScoreServer> server;
    std::thread runner;
    FILE* log = nullptr;
    int port = 0;
    std::vector<int> sockets;

    void Begin(const HttpLimits& limits, std::vector<std::string> trusted = {}, double rate = 0, double burst = 20) {
        std::string why;
        ASSERT_TRUE(store.Create(Backend::SQLite, why)) << why;
        log = std::fopen((store.dir + "/log.txt").c_str(), "w");
        ServerOptions opts;
        opts.host = "127.0.0.1";
        opts.port = 0;
        opts.db = store.where;
        opts.rate = rate;
        opts.burst = burst;
        opts.threads = 8;
        opts.log = log;
        opts.limits = limits;
        opts.trustedProxies = trusted;
        server = std::make_unique<ScoreServer>();
        ASSERT_TRUE(server->Start(opts)) << server->error;
        port = server->port;
        runner = std::thread([this] { server->Run(); });
    }
    void TearDown() override {
        for (int fd : sockets) close(fd);
        if (runner.joinable()) {
            server->Stop();
            runner.join();
        }
        if (log) std::fclose(log);
    }
    std::string Log() {
        std::fflush(log);
        return ReadFile(store.dir + "/log.txt");
    }
    // An open connection that has sent the start of a request and stalls.
    int Stalled(const char* source, const std::string& start = "GET /health HT") {
        int fd = ConnectFrom(source, port);
        if (fd >= 0) {
            SendAll(fd, start);
            sockets.push_back(fd);
        }
        return fd;
    }
};

}  // namespace

TEST_F(HostileClients, SlowSendersAreCutOffAndHealthStillAnswers) {
    HttpLimits limits;
    limits.requestSeconds = 1;
    limits.idleSeconds = 30;  // only the deadline can end the drippers
    Begin(limits);
    // More drippers than the server has worker threads.
    std::vector<int> drippers;
    for (int i = 0; i < 24; ++i) drippers.push_back(Stalled("127.0.0.2", "G"));
    // One byte each, every 200 ms: never idle, never done.
    const std::string rest = "ET /health HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    std::vector<bool> cut(drippers.size(), false);
    for (size_t step = 0; step < 20; ++step) {
        for (size_t i = 0; i < drippers.size(); ++i)
            if (!cut[i] && !SendAll(drippers[i], rest.substr(step % rest.size(), 1))) cut[i] = true;
        if (step == 3) {
            // Under the drip, the honest client is answered.
            WireReply health = Get(port, "/health");
            EXPECT_EQ(health.status, 200) << health.raw;
            EXPECT_EQ(health.body, "ok\n");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (size_t i = 0; i < drippers.size(); ++i)
        EXPECT_TRUE(cut[i] || ClosedByServer(drippers[i], 3000)) << "dripper " << i << " is still connected";
    EXPECT_NE(Log().find("did not send a request within 1 s (first from 127.0.0.2)"), std::string::npos) << Log();
    // A request that arrives whole in time is not touched by the deadline.
    EXPECT_EQ(Get(port, SubmitPath(Player("HONEST", "Honest", 500))).status, 200);
}

TEST_F(HostileClients, EndlessHeadersAreRefusedWithoutFillingMemory) {
    HttpLimits limits;
    limits.requestSeconds = 30;
    Begin(limits);
    long before = StatusField("VmRSS:");
    int fd = Stalled("127.0.0.3", "GET /health HTTP/1.1\r\nHost: x\r\n");
    ASSERT_GE(fd, 0);
    const std::string line = "X-Flood: " + std::string(1014, 'f') + "\r\n";
    std::string chunk;
    for (int i = 0; i < 64; ++i) chunk += line;
    size_t sent = 0;
    // 20 MB, or until the server stops reading.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    for (int tries = 0; sent < 20u * 1024 * 1024 && tries < 2000; ++tries) {
        ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n > 0) {
            sent += (size_t)n;
            continue;
        }
        if (n < 0 && errno != EAGAIN) break;
        pollfd p = {fd, POLLOUT, 0};
        poll(&p, 1, 5);
    }
    fcntl(fd, F_SETFL, 0);
    std::string reply;
    ClosedByServer(fd, 3000, &reply);
    EXPECT_EQ(reply.compare(0, 12, "HTTP/1.1 431"), 0) << reply.substr(0, 200);
    long after = StatusField("VmRSS:");
    // The whole test program, server included, grew by a few pools at most.
    EXPECT_LT(after - before, 8 * 1024) << "RSS grew from " << before << " kB to " << after << " kB";
    EXPECT_EQ(Get(port, "/health").status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the library's refusals are summed up
    EXPECT_NE(Log().find("request(s) refused with 431: headers beyond the connection's memory"), std::string::npos)
        << Log();
}

TEST_F(HostileClients, OneAddressHoldsOnlyItsShareOfConnections) {
    HttpLimits limits;
    limits.perAddress = 4;
    limits.requestSeconds = 30;
    Begin(limits);
    for (int i = 0; i < 4; ++i) ASSERT_GE(Stalled("127.0.0.2"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // all four registered
    // The fifth from the same address is dropped at once, without a reply.
    int fifth = Stalled("127.0.0.2");
    std::string got;
    if (fifth >= 0) {
        EXPECT_TRUE(ClosedByServer(fifth, 3000, &got));
    }
    EXPECT_EQ(got, "");
    // Others are not affected.
    EXPECT_EQ(Get(port, "/health").status, 200);
    int other = Stalled("127.0.0.3");
    ASSERT_GE(other, 0);
    EXPECT_FALSE(ClosedByServer(other, 300));
    // Once one closes, the address may connect again.
    close(sockets[0]);
    sockets.erase(sockets.begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int again = ConnectFrom("127.0.0.2", port);
    ASSERT_GE(again, 0);
    sockets.push_back(again);
    ASSERT_TRUE(SendAll(again, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    std::string answer;
    ClosedByServer(again, 3000, &answer);
    EXPECT_EQ(answer.compare(0, 12, "HTTP/1.1 200"), 0) << answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the refusals are summed up once a second
    EXPECT_NE(Log().find("connection(s) from 127.0.0.2: more than 4 open"), std::string::npos) << Log();
}

TEST_F(HostileClients, PastTheConnectionCapRequestsAreAnswered503) {
    HttpLimits limits;
    limits.maxConnections = 6;
    limits.perAddress = 100;
    limits.requestSeconds = 30;
    Begin(limits);
    for (int i = 0; i < 6; ++i) ASSERT_GE(Stalled("127.0.0.2"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    WireReply busy = Get(port, "/health");
    EXPECT_EQ(busy.status, 503) << busy.raw;
    EXPECT_EQ(busy.body, "server busy, try again later\n");
    WireReply submission = Get(port, SubmitPath(Player("WAITS", "Waits", 500)));
    EXPECT_EQ(submission.status, 503);
    EXPECT_EQ(store.Number("SELECT COUNT(*) FROM scores"), 0);
    for (int fd : sockets) close(fd);
    sockets.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Get(port, SubmitPath(Player("WAITS", "Waits", 500))).status, 200);
    EXPECT_NE(Log().find("refused 503 127.0.0.1: server busy"), std::string::npos);
}

TEST_F(HostileClients, IdleConnectionsCostNoThread) {
    HttpLimits limits;
    limits.requestSeconds = 30;
    limits.perAddress = 1000;
    Begin(limits);
    ASSERT_EQ(Get(port, "/health").status, 200);
    long threads = StatusField("Threads:");
    for (int i = 0; i < 300; ++i) ASSERT_GE(Stalled(i % 2 ? "127.0.0.2" : "127.0.0.4"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(StatusField("Threads:"), threads);
    EXPECT_EQ(Get(port, "/health").status, 200);
}

// Behind a trusted proxy every player has a bucket of their own; anyone
// else's X-Forwarded-For is ignored.
TEST_F(HostileClients, ForwardedAddressOnlyFromATrustedPeer) {
    HttpLimits limits;
    Begin(limits, {"127.0.0.1"}, 0.001, 1);
    auto submit = [&](const char* source, const std::string& forwarded, const std::string& id) {
        int fd = ConnectFrom(source, port);
        if (fd < 0) return 0;
        std::string text = "GET " + SubmitPath(Player(id, "Fwd", 500)) + " HTTP/1.1\r\nHost: x\r\n";
        if (!forwarded.empty()) text += "X-Forwarded-For: " + forwarded + "\r\n";
        SendAll(fd, text + "Connection: close\r\n\r\n");
        std::string got;
        ClosedByServer(fd, 5000, &got);
        close(fd);
        return got.compare(0, 9, "HTTP/1.1 ") == 0 ? std::atoi(got.c_str() + 9) : 0;
    };
    // Through the proxy: two players, one bucket each.
    EXPECT_EQ(submit("127.0.0.1", "6.6.6.6, 198.51.100.1", "P1"), 200);
    EXPECT_EQ(submit("127.0.0.1", "198.51.100.2", "P2"), 200);
    EXPECT_EQ(submit("127.0.0.1", "198.51.100.1", "P3"), 429);
    // Not the proxy: the header changes nothing, the peer's bucket counts.
    EXPECT_EQ(submit("127.0.0.2", "198.51.100.3", "P4"), 200);
    EXPECT_EQ(submit("127.0.0.2", "198.51.100.4", "P5"), 429);
    std::string log = Log();
    EXPECT_NE(log.find("198.51.100.1 200 GET /Scores.php"), std::string::npos) << log;
    EXPECT_NE(log.find("refused 429 198.51.100.1: too many submissions"), std::string::npos);
    EXPECT_NE(log.find("127.0.0.2 200 GET /Scores.php"), std::string::npos);
    EXPECT_NE(log.find("refused 429 127.0.0.2: too many submissions"), std::string::npos);
    EXPECT_EQ(log.find("6.6.6.6"), std::string::npos);
    EXPECT_EQ(log.find("198.51.100.3"), std::string::npos);
}
