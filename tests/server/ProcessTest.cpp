// The real quellor-scores program: killed hard in the middle of a stream of
// submissions, or stopped with SIGTERM, it has stored every submission it
// answered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerHelpers.h"

extern char** environ;

namespace {

int FreePort() {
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

class ServerProcess {
public:
    pid_t pid = -1;
    int port = 0;
    std::string log;

    bool Start(const std::string& db, const std::string& logPath) {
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
        if (rc != 0) return false;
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

    void Start(int port, int count) {
        for (int t = 0; t < count; ++t)
            threads.emplace_back([this, port, t] {
                for (int i = 0; !stop; ++i) {
                    std::string id = "T" + std::to_string(t) + "N" + std::to_string(i);
                    long long best = 1000 + i;
                    ++sent;
                    HttpReply r = Get(port, SubmitPath(Player(id, "Streamer", best)));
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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long long MissingAnswered(const std::string& db, const Stream& s) {
    long long missing = 0;
    for (const auto& a : s.answered)
        if (DbNumber(db, "SELECT best FROM scores WHERE board=1 AND identity='" + a.first + "'") != a.second)
            ++missing;
    return missing;
}

}  // namespace

TEST(ScoreServerProcess, KillNineDuringAStreamLosesNoAnsweredSubmission) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ServerProcess server;
    ASSERT_TRUE(server.Start(db, dir + "/log.txt")) << ReadFile(dir + "/log.txt");
    Stream stream;
    stream.Start(server.port, 6);
    while (stream.sent < 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(server.pid, SIGKILL);
    int status = server.Wait();
    stream.Join();
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_GT(stream.answered.size(), 100u);
    EXPECT_EQ(MissingAnswered(db, stream), 0);

    // Started again on the same file it carries on with everything.
    ServerProcess again;
    ASSERT_TRUE(again.Start(db, dir + "/log2.txt")) << ReadFile(dir + "/log2.txt");
    HttpReply r = Get(again.port, SubmitPath(Player("AFTER", "After", 999999)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(Field(Payload(r.body), 3), "After       ");
    EXPECT_GE(DbNumber(db, "SELECT COUNT(*) FROM scores"), (long long)stream.answered.size() + 1);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ScoreServerProcess, SigtermFinishesRequestsUnderWayAndClosesTheDatabase) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ServerProcess server;
    ASSERT_TRUE(server.Start(db, dir + "/log.txt")) << ReadFile(dir + "/log.txt");
    Stream stream;
    stream.Start(server.port, 4);
    while (stream.sent < 200) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(server.pid, SIGTERM);
    int status = server.Wait();
    stream.Join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Closed cleanly: the write-ahead log was folded back into the database
    // (look before any reader opens the file again).
    EXPECT_NE(access((db + "-wal").c_str(), F_OK), 0);
    EXPECT_EQ(MissingAnswered(db, stream), 0);
    std::string log = ReadFile(dir + "/log.txt");
    EXPECT_NE(log.find("signal 15: stopping"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("stopped, database closed"), std::string::npos);
    std::system(("rm -rf '" + dir + "'").c_str());
}
