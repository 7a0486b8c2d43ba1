// The real quellor-scores program: killed hard in the middle of a stream of
// submissions, or stopped with SIGTERM, it has stored every submission it
// answered. Over PostgreSQL, two of them share one database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PgStore.h"
#include "ServerHelpers.h"

extern char** environ;

namespace {

class ServerProcess {
public:
    pid_t pid = -1;
    int port = 0;
    std::string log;

    bool Start(const std::string& db, const std::string& logPath) { return Spawn(db, logPath) && Ready(); }
    bool Spawn(const std::string& db, const std::string& logPath) {
        log = logPath;
        port = FreePort();
        std::string exe = std::string(QUELLOR_BUILD_DIR) + "/quellor-scores";
        std::string listen = "127.0.0.1:" + std::to_string(port);
        const char* argv[] = {exe.c_str(), "--listen", listen.c_str(), "--db", db.c_str(),
                              "--rate", "0", "--threads", "16", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0;
    }
    bool Ready() {
        for (int i = 0; i < 200; ++i) {  // until it answers
            if (Get(port, "/").status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    ~ServerProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
    }
};

// Submits distinct records from several threads until told to stop or the
// server is gone; remembers every identity that got its answer.
class Stream {
public:
    std::mutex mu;
    std::vector<std::pair<std::string, long long>> answered;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;

    void Start(int port, int count, const std::string& prefix = "T") {
        for (int t = 0; t < count; ++t)
            threads.emplace_back([this, port, t, prefix] {
                for (int i = 0; !stop; ++i) {
                    std::string id = prefix + std::to_string(t) + "N" + std::to_string(i);
                    long long best = 1000 + 5 * i;  // scores come in steps of 5
                    ++sent;
                    WireReply r = Get(port, SubmitPath(Player(id, "Streamer", best)));
                    if (r.status == 0) return;  // the server is gone
                    if (r.status == 200 && Payload(r.body).size() > 10) {
                        std::lock_guard<std::mutex> lock(mu);
                        answered.emplace_back(id, best);
                    }
                }
            });
    }
    void Join() {
        stop = true;
        for (auto& t : threads) t.join();
    }
};

long long MissingAnswered(const TestDb& db, const Stream& s) {
    auto stored = db.Bests(1);
    long long missing = 0;
    for (const auto& a : s.answered) {
        auto it = stored.find(a.first);
        if (it == stored.end() || it->second != a.second) ++missing;
    }
    return missing;
}

// Lets `threads` submitters run until `sent` submissions have gone out,
// sends the server `signal`, and returns its wait status once it has ended
// and the submitters have stopped.
int SignalMidStream(ServerProcess& server, Stream& stream, int threads, int sent, int signal) {
    stream.Start(server.port, threads);
    while (stream.sent < sent) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(server.pid, signal);
    int status = server.Wait();
    stream.Join();
    return status;
}

class ScoreServerProcess : public ::testing::TestWithParam<Backend> {};

}  // namespace

TEST_P(ScoreServerProcess, KillNineDuringAStreamLosesNoAnsweredSubmission) {
    TestDb db;
    QUELLOR_OPEN_DB(db, GetParam());
    std::string dir = db.dir;
    ServerProcess server;
    ASSERT_TRUE(server.Start(db.where, dir + "/log.txt")) << ReadFile(dir + "/log.txt");
    Stream stream;
    int status = SignalMidStream(server, stream, 6, 300, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(stream.answered.size(), 100u);
    EXPECT_EQ(MissingAnswered(db, stream), 0);

    // Started again on the same file it carries on with everything.
    ServerProcess again;
    ASSERT_TRUE(again.Start(db.where, dir + "/log2.txt")) << ReadFile(dir + "/log2.txt");
    WireReply r = Get(again.port, SubmitPath(Player("AFTER", "After", 999995)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Field(Payload(r.body), 3), "After       ");
    EXPECT_GE(db.Number("SELECT COUNT(*) FROM scores"), (long long)stream.answered.size() + 1);
}

TEST_P(ScoreServerProcess, SigtermFinishesRequestsUnderWayAndClosesTheDatabase) {
    TestDb db;
    QUELLOR_OPEN_DB(db, GetParam());
    std::string dir = db.dir;
    ServerProcess server;
    ASSERT_TRUE(server.Start(db.where, dir + "/log.txt")) << ReadFile(dir + "/log.txt");
    Stream stream;
    int status = SignalMidStream(server, stream, 4, 200, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Closed cleanly: the write-ahead log was folded back into the database
    // (look before any reader opens the file again).
    if (GetParam() == Backend::SQLite) {
        EXPECT_NE(access((db.where + "-wal").c_str(), F_OK), 0);
    }
    EXPECT_EQ(MissingAnswered(db, stream), 0);
    std::string log = ReadFile(dir + "/log.txt");
    EXPECT_NE(log.find("signal 15: stopping"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("stopped, database closed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreServerProcess, QUELLOR_BACKENDS);

// ---- Two servers over one PostgreSQL database ----

class SharedDatabase : public ::testing::Test {
protected:
    TestDb db;
    ServerProcess a, b;

    void SetUp() override {
        QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
        // Started at the same moment on an empty database: both create the
        // schema, one after the other.
        ASSERT_TRUE(a.Spawn(db.where, db.dir + "/a.txt"));
        ASSERT_TRUE(b.Spawn(db.where, db.dir + "/b.txt"));
        ASSERT_TRUE(a.Ready()) << ReadFile(db.dir + "/a.txt");
        ASSERT_TRUE(b.Ready()) << ReadFile(db.dir + "/b.txt");
        ASSERT_EQ(db.Number("SELECT COUNT(*) FROM quellor_schema"), PgStore::SchemaVersion());
    }
};

// The five scores of board 1 in a reply.
std::vector<long long> FiveScores(const std::string& payload) {
    std::vector<long long> five;
    for (int k = 0; k < 5; ++k) five.push_back(std::atoll(Field(payload, 4 + 4 * k).c_str()));
    return five;
}

TEST_F(SharedDatabase, EitherServerGivesTheSameTopFiveAndNoSubmissionIsLost) {
    std::map<std::string, long long> expected;  // identity -> highest best sent
    std::mutex mu;
    // Interleaved: each player on one server, then raised on the other.
    for (int i = 0; i < 20; ++i) {
        std::string id = "INT" + std::to_string(i);
        ServerProcess& first = i % 2 ? a : b;
        ServerProcess& second = i % 2 ? b : a;
        ASSERT_EQ(Get(first.port, SubmitPath(Player(id, "Inter", 100 + 5 * i))).status, 200);
        ASSERT_EQ(Get(second.port, SubmitPath(Player(id, "Inter", 50 + 10 * i))).status, 200);
        expected[id] = std::max(100 + 5 * i, 50 + 10 * i);
    }
    // At the same time, on both servers, the same four players: rising and
    // falling bests in every order. A lower best must never win.
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(558 + t);
            ServerProcess& to = t % 2 ? a : b;
            for (int i = 0; i < 40; ++i) {
                std::string id = "SAME" + std::to_string(rng() % 4);
                long long best = 200 + 5 * (long long)(rng() % 200);
                if (Get(to.port, SubmitPath(Player(id, "Same", best))).status != 200) {
                    ++refused;
                    continue;
                }
                std::lock_guard<std::mutex> lock(mu);
                expected[id] = std::max(expected[id], best);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused, 0);

    EXPECT_EQ(db.Bests(1), expected);
    std::vector<long long> want;
    for (const auto& e : expected) want.push_back(e.second);
    std::sort(want.rbegin(), want.rend());
    want.resize(5);

    // Both answer a newcomer with the same top five, which is the true one.
    std::string fromA = Payload(Get(a.port, SubmitPath(Player("LOWA", "Low", 5))).body);
    std::string fromB = Payload(Get(b.port, SubmitPath(Player("LOWB", "Low", 5))).body);
    EXPECT_EQ(FiveScores(fromA), want) << fromA;
    EXPECT_EQ(fromA, fromB);
    // The pages, too, come from the shared database.
    std::string pageA = Get(a.port, "/").body, pageB = Get(b.port, "/").body;
    EXPECT_NE(pageA.find(">" + std::to_string(want[0]) + "<"), std::string::npos) << pageA;
    EXPECT_EQ(pageA, pageB);
}

TEST_F(SharedDatabase, KillingOneServerLosesNothingItAnswered) {
    Stream toA, toB;
    toA.Start(a.port, 3, "A");
    toB.Start(b.port, 3, "B");
    while (toA.sent < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(a.pid, SIGKILL);
    int status = a.Wait();
    toA.Join();
    EXPECT_TRUE(WIFSIGNALED(status));
    // The other server carries on meanwhile.
    int before = toB.sent;
    while (toB.sent < before + 100) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    toB.Join();
    ASSERT_GT(toA.answered.size(), 50u);
    EXPECT_EQ(MissingAnswered(db, toA), 0);
    EXPECT_EQ(MissingAnswered(db, toB), 0);
    // Everything the dead server answered counts in the survivor's ranking.
    long long highest = 0;
    for (const auto& x : toA.answered) highest = std::max(highest, x.second);
    for (const auto& x : toB.answered) highest = std::max(highest, x.second);
    WireReply r = Get(b.port, SubmitPath(Player("LAST", "Last", 5)));
    ASSERT_EQ(r.status, 200);
    EXPECT_GE(std::atoll(Field(Payload(r.body), 4).c_str()), highest);
}
