// Moderation from the command line against the database a server is
// running on: listing a board, banning and unbanning a player. Every case
// runs over SQLite and over PostgreSQL.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScoreServer.h"
#include "ServerHelpers.h"
#include "Store.h"

namespace {

class CommandResult {
public:
    int exit = -1;
    std::string out;
};

// Runs quellor-scores with args (each quoted), stdout captured.
CommandResult Scores(const std::string& args) {
    CommandResult r;
    std::string cmd = std::string(QUELLOR_BUILD_DIR) + "/quellor-scores " + args + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Moderation : public ::testing::TestWithParam<Backend> {
protected:
    TestDb store;
    std::unique_ptr<ScoreServer> server;
    std::thread runner;
    FILE* log = nullptr;
    int port = 0;

    void SetUp() override {
        QUELLOR_OPEN_DB(store, GetParam());
        log = std::fopen((store.dir + "/log.txt").c_str(), "w");
        ServerOptions opts;
        opts.host = "127.0.0.1";
        opts.port = 0;
        opts.db = store.where;
        opts.rate = 0;
        opts.threads = 8;
        opts.log = log;
        server = std::make_unique<ScoreServer>();
        ASSERT_TRUE(server->Start(opts)) << server->error;
        port = server->port;
        runner = std::thread([this] { server->Run(); });
    }
    void TearDown() override {
        if (runner.joinable()) {
            server->Stop();
            runner.join();
        }
        if (log) std::fclose(log);
    }
    std::string Db() const { return "--db '" + store.where + "'"; }
    std::string Log() {
        std::fflush(log);
        return ReadFile(store.dir + "/log.txt");
    }
    // Waits (up to 3 s) until the page does or does not show text.
    bool PageShows(const std::string& text, bool shown) {
        for (int i = 0; i < 60; ++i) {
            if ((Get(port, "/").body.find(text) != std::string::npos) == shown) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

}  // namespace

TEST_P(Moderation, ListShowsABoardBestFirst) {
    ASSERT_EQ(Get(port, SubmitPath(Player("AAA", "Anna", 500))).status, 200);
    ASSERT_EQ(Get(port, SubmitPath(Player("BBB", "Bert Bo", 700, 1, 40))).status, 200);
    ASSERT_EQ(Get(port, SubmitPath(Player("CCC", "Cleo", 500))).status, 200);
    CommandResult all = Scores(Db() + " --list 1");
    EXPECT_EQ(all.exit, 0);
    // rank identity name (12 characters, blanks kept) score reached
    std::vector<std::string> lines;
    std::istringstream in(all.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto starts = [](const std::string& line, const std::string& rank, const std::string& id, std::string name,
                     const std::string& score) {
        name.resize(12, ' ');
        std::string want = rank + " " + id + " " + name + " " + score + " ";
        return line.compare(0, want.size(), want) == 0 && line.size() > want.size();
    };
    ASSERT_EQ(lines.size(), 3u) << all.out;
    EXPECT_TRUE(starts(lines[0], "1", "BBB", "Bert Bo", "700")) << lines[0];
    EXPECT_TRUE(starts(lines[1], "2", "AAA", "Anna", "500")) << lines[1];
    EXPECT_TRUE(starts(lines[2], "3", "CCC", "Cleo", "500")) << lines[2];  // reached it later than Anna
    CommandResult two = Scores(Db() + " --list 1 2");
    EXPECT_EQ(std::count(two.out.begin(), two.out.end(), '\n'), 2) << two.out;
    EXPECT_TRUE(starts(Scores(Db() + " --list 2").out, "1", "BBB", "Bert Bo", "40"));
    EXPECT_EQ(Scores(Db() + " --list 3").out, "");

    struct Bad {
        const char* args;
    } bad[] = {{" --list 0"}, {" --list 4"}, {" --list x"}, {" --list 1 0"}, {" --ban 'a b'"}, {" --ban ''"},
               {" --unban lower"}};
    for (const Bad& b : bad) EXPECT_EQ(Scores(Db() + b.args).exit, 2) << b.args;
    EXPECT_EQ(Scores("--list 1").exit, 2);  // no --db: never the default file by accident
}

TEST_P(Moderation, BanRemovesFromEveryBoardAndRefusesTheNextSubmissionUntilUnbanned) {
    ASSERT_EQ(Get(port, SubmitPath(Player("CHEAT", "Cheater", 900, 1, 0, 300))).status, 200);
    ASSERT_EQ(Get(port, SubmitPath(Player("FAIR", "Fair", 500))).status, 200);
    ASSERT_TRUE(PageShows(">Cheater<", true));

    CommandResult ban = Scores(Db() + " --ban CHEAT");
    EXPECT_EQ(ban.exit, 0);
    EXPECT_EQ(ban.out, "banned CHEAT, 2 rows removed\n");
    EXPECT_EQ(store.Number("SELECT COUNT(*) FROM scores WHERE identity = 'CHEAT'"), 0);
    // The running server drops them from its places and its replies.
    EXPECT_TRUE(PageShows(">Cheater<", false)) << Get(port, "/").body;
    WireReply refused = Get(port, SubmitPath(Player("CHEAT", "Cheater", 1000)));
    EXPECT_EQ(refused.status, 403) << refused.raw;
    EXPECT_EQ(refused.body, "banned\n");
    EXPECT_EQ(store.Number("SELECT COUNT(*) FROM scores WHERE identity = 'CHEAT'"), 0);
    EXPECT_NE(Log().find("banned player CHEAT submitted from 127.0.0.1"), std::string::npos) << Log();
    std::string payload = Payload(Get(port, SubmitPath(Player("FAIR", "Fair", 500))).body);
    EXPECT_EQ(Field(payload, 3), "Fair        ");
    EXPECT_EQ(payload.find("Cheater"), std::string::npos);
    EXPECT_EQ(Scores(Db() + " --ban CHEAT").out, "banned CHEAT, 0 rows removed\n");  // twice is harmless

    CommandResult unban = Scores(Db() + " --unban CHEAT");
    EXPECT_EQ(unban.exit, 0);
    EXPECT_EQ(unban.out, "unbanned CHEAT\n");
    EXPECT_EQ(Scores(Db() + " --unban CHEAT").out, "CHEAT was not banned\n");
    // Within a second the server takes them again; the old scores stay gone.
    int status = 0;
    for (int i = 0; i < 40 && status != 200; ++i) {
        status = Get(port, SubmitPath(Player("CHEAT", "Cheater", 100))).status;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(store.Number("SELECT best FROM scores WHERE identity = 'CHEAT' AND board = 1"), 100);
    EXPECT_EQ(store.Number("SELECT COUNT(*) FROM scores WHERE identity = 'CHEAT' AND board = 3"), 0);
}

// The pages and the API keep finished answers for a while; a ban must not
// wait for them to age. Here they would be kept for an hour, so only the
// server dropping them when it reads the ban can take the player off.
TEST_P(Moderation, ABannedPlayerLeavesThePagesAndTheApiWithTheReplies) {
    server->webCache.fresh = std::chrono::hours(1);
    ASSERT_EQ(Get(port, SubmitPath(Player("CHEAT", "Cheater", 900, 1, 0, 300))).status, 200);
    ASSERT_EQ(Get(port, SubmitPath(Player("FAIR", "Fair", 500))).status, 200);
    const char* targets[] = {"/",
                             "/board/1",
                             "/board/3?page=1",
                             "/api/v1/boards/1",
                             "/api/v1/boards/3?limit=5",
                             "/api/v1/recent"};
    // Asked twice: the second answer comes from what the server kept.
    for (const char* t : targets)
        for (int i = 0; i < 2; ++i) {
            WireReply r = Get(port, t);
            ASSERT_EQ(r.status, 200) << t;
            ASSERT_NE(r.body.find("Cheater"), std::string::npos) << t;
        }

    ASSERT_EQ(Scores(Db() + " --ban CHEAT").exit, 0);
    auto shows = [&](const char* target, const char* text) {
        return Get(port, target).body.find(text) != std::string::npos;
    };
    auto anyShows = [&] {
        for (const char* t : targets)
            if (shows(t, "Cheater")) return true;
        return false;
    };
    // The server reads bans four times a second; the wait is only a bound.
    for (int i = 0; i < 60 && anyShows(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const char* t : targets) EXPECT_FALSE(shows(t, "Cheater")) << t << "\n" << Get(port, t).body;
    // Everyone else stays, ranked without them.
    EXPECT_TRUE(shows("/board/1", ">Fair<"));
    EXPECT_TRUE(shows("/api/v1/boards/1", "{\"rank\":1,\"name\":\"Fair\",\"score\":500"))
        << Get(port, "/api/v1/boards/1").body;
    CommandResult list = Scores(Db() + " --list 1");
    EXPECT_EQ(list.out.compare(0, 7, "1 FAIR "), 0) << list.out;
    EXPECT_EQ(list.out.find("CHEAT"), std::string::npos) << list.out;
}

// Submissions of a player stream in while the ban runs: whichever way they
// interleave, once the ban is through the player is on no board, in the
// database or in the server's own places.
TEST_P(Moderation, ABanRacingSubmissionsNeverLeavesThePlayerOnABoard) {
    auto banner = MakeStore(store.where, StoreOptions());
    ASSERT_TRUE(banner->Open(store.where)) << banner->error;
    for (int round = 0; round < 4; ++round) {
        std::string id = "RACE" + std::to_string(round);
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0}, responses{0};
        std::vector<std::thread> submitters;
        for (int t = 0; t < 4; ++t)
            submitters.emplace_back([&, t] {
                for (int i = 0; !stop && i < 3000; ++i) {
                    // The best rises with every try, so each one writes.
                    int status = Get(port, SubmitPath(Player(id, "Racer", 100000 + 5 * (i * 4 + t)))).status;
                    if (status == 200) ++answered;
                    ++responses;
                }
            });
        while (answered < 5 * (round + 1)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        long long removed = 0;
        ASSERT_TRUE(banner->Ban(id, 1, removed)) << banner->error;
        // More submissions after the ban, before the server has read it.
        int atBan = responses;
        for (int i = 0; i < 500 && responses < atBan + 12; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stop = true;
        for (auto& t : submitters) t.join();
        EXPECT_GE(responses - atBan, 12) << "the submissions ended before the ban went through: no race";
        EXPECT_EQ(store.Number("SELECT COUNT(*) FROM scores WHERE identity = '" + id + "'"), 0) << id;
        EXPECT_TRUE(PageShows(">Racer<", false)) << id;
        WireReply after = Get(port, SubmitPath(Player(id, "Racer", 5)));
        EXPECT_EQ(after.status, 403) << id;
    }
    banner->Close();
}

INSTANTIATE_TEST_SUITE_P(Backends, Moderation, QUELLOR_BACKENDS);
