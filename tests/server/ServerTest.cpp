// The score server over HTTP: submissions, hostile requests, limits and start-up, over both stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "ScoreProtocol.h"
#include "ScoreServer.h"
#include "ServerHelpers.h"
#include "VelkCore.h"

namespace {

// Every case runs once over SQLite and once over PostgreSQL.
class ScoreServerTest : public ::testing::TestWithParam<Backend> {
protected:
    TestDb store;
    std::string dir, db;
    std::unique_ptr<ScoreServer> server;
    std::thread runner;
    FILE* log = nullptr;
    int port = 0;

    void SetUp() override {
        QUELLOR_OPEN_DB(store, GetParam());
        dir = store.dir;
        db = store.where;
    }
    void Begin(double rate = 0) {
        log = std::fopen((dir + "/log.txt").c_str(), "w");
        Launch(rate);
    }
    void Restart() {
        server->Stop();
        runner.join();
        Launch(0);
    }
    void Launch(double rate) {
        ServerOptions opts;
        opts.host = "127.0.0.1";
        opts.port = 0;
        opts.db = db;
        opts.rate = rate;
        opts.threads = 8;
        opts.log = log;
        server = std::make_unique<ScoreServer>();
        ASSERT_TRUE(server->Start(opts)) << server->error;
        port = server->port;
        runner = std::thread([this] { server->Run(); });
        ASSERT_TRUE(server->Running());
    }
    void TearDown() override {
        if (runner.joinable()) {
            server->Stop();
            runner.join();
        }
        if (log) std::fclose(log);
    }
    std::string Log() {
        std::fflush(log);
        FILE* f = std::fopen((dir + "/log.txt").c_str(), "r");
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
        return text;
    }
    long long Rows() { return store.Number("SELECT COUNT(*) FROM scores"); }
    std::string Submit(const ScoreRecord& r) {
        WireReply reply = Get(port, SubmitPath(r));
        EXPECT_EQ(reply.status, 200) << reply.raw;
        return Payload(reply.body);
    }
};

}  // namespace

TEST_P(ScoreServerTest, TheGameClientSubmitsAndReadsTheTopFiveBack) {
    Begin();
    // The framework scrambles with the keyword the game sets at launch.
    auto core = std::make_unique<VelkCore>();
    core->GameNum = 558;
    core->SetKeyword(kQuellorKeyword);
    std::string record = FormatScoreRecord(Player("QXYZAB", "Tester", 1200, 1, 0, 30));
    std::string payload = core->GetURL("127.0.0.1:" + std::to_string(port), "Scores.php?Game=0558&Score=",
                                       core->ScrambleTxt(record));
    ASSERT_GT(payload.size(), 10u);
    EXPECT_EQ(Field(payload, 1), "OnlineScores");
    EXPECT_EQ(Field(payload, 3), "Tester      ");
    EXPECT_EQ(Field(payload, 4), "1200");
    EXPECT_EQ(Field(payload, 23), "OnlineScores");
    EXPECT_EQ(Field(payload, 25), "");  // nobody on path B
    EXPECT_EQ(Field(payload, 45), "OnlineScores");
    EXPECT_EQ(Field(payload, 48), "30");
    EXPECT_EQ(Rows(), 2);  // path B was never played: no row for it
    EXPECT_NE(Log().find("200 GET /Scores.php?Game=0558&Score="), std::string::npos);
}

TEST_P(ScoreServerTest, BadRequestsAreRefusedAndStoreNothing) {
    Begin();
    const std::string good = ScrambledEscaped(FormatScoreRecord(Player("GOOD", "Good", 10)));
    ScoreRecord injected = Player("X", "Evil", 10);
    injected.identity = "X'); DROP TABLE scores;--";
    struct Case {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"wrong game in the query", "GET /Scores.php?Game=0559&Score=" + good, 400},
        {"wrong game in the record",
         "GET /Scores.php?Game=0558&Score=" +
             ScrambledEscaped("GOOD{Good        {0559{0001{0000{10{1{0{0{0{0{VELK{"),
         400},
        {"truncated record", "GET /Scores.php?Game=0558&Score=" + good.substr(0, good.size() - 6), 400},
        {"bad scramble", "GET /Scores.php?Game=0558&Score=" + EscapeScoreData(FormatScoreRecord(Player("A", "B", 1))), 400},
        {"unscrambled injection text", "GET /Scores.php?Game=0558&Score=x');DROP%20TABLE%20scores;--", 400},
        {"injection inside a well scrambled record",
         "GET /Scores.php?Game=0558&Score=" + ScrambledEscaped(FormatScoreRecord(injected)), 400},
        {"latest score above the best",
         "GET /Scores.php?Game=0558&Score=" + ScrambledEscaped(FormatScoreRecord(Player("CHEAT", "Cheat", 500, 505))),
         400},
        {"the largest score a record can carry",
         "GET /Scores.php?Game=0558&Score=" + ScrambledEscaped(FormatScoreRecord(Player("CHEAT", "Cheat", 2147483647))),
         400},
        {"a score no game can add up to",
         "GET /Scores.php?Game=0558&Score=" + ScrambledEscaped(FormatScoreRecord(Player("CHEAT", "Cheat", 1234))),
         400},
        {"oversized query", "GET /Scores.php?Game=0558&Score=" + good + std::string(3000, 'A'), 414},
        {"missing Score", "GET /Scores.php?Game=0558", 400},
        {"missing Game", "GET /Scores.php?Score=" + good, 400},
        {"no query", "GET /Scores.php", 400},
        {"Score given twice", "GET /Scores.php?Game=0558&Score=" + good + "&Score=" + good, 400},
        {"empty Score", "GET /Scores.php?Game=0558&Score=", 400},
        {"unknown path", "GET /admin.php?Game=0558&Score=" + good, 404},
        {"POST instead of GET", "POST /Scores.php?Game=0558&Score=" + good, 404},
    };
    for (const Case& c : cases) {
        std::string text = c.request + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        if (c.request.compare(0, 4, "POST") == 0) text += "Content-Length: 0\r\n";
        WireReply reply = RawRequest(port, text + "\r\n");
        EXPECT_EQ(reply.status, c.status) << c.name << "\n" << reply.raw;
        EXPECT_EQ(Rows(), 0) << c.name;
    }
    std::string headers;
    for (int i = 0; i < 40; ++i) headers += "X-H" + std::to_string(i) + ": v\r\n";
    WireReply many = RawRequest(port, "GET /Scores.php?Game=0558&Score=" + good + " HTTP/1.1\r\nHost: x\r\n" +
                                          headers + "Connection: close\r\n\r\n");
    EXPECT_EQ(many.status, 431);
    EXPECT_EQ(Rows(), 0);
    WireReply body = RawRequest(port, "POST /Scores.php?Game=0558&Score=" + good +
                                         " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 5000\r\n\r\n" +
                                         std::string(5000, 'b'));
    EXPECT_EQ(body.status, 413) << body.raw;
    EXPECT_EQ(Rows(), 0);
    // The table survived every one of them, and a good submission still lands.
    EXPECT_EQ(Get(port, "/Scores.php?Game=0558&Score=" + good).status, 200);
    EXPECT_EQ(Rows(), 1);
    std::string log = Log();
    EXPECT_NE(log.find("refused 400 127.0.0.1: wrong game"), std::string::npos) << log;
    EXPECT_NE(log.find("refused 414"), std::string::npos);
    EXPECT_NE(log.find("implausible record from 127.0.0.1 for CHEAT: latest score above the best"), std::string::npos);
    EXPECT_NE(log.find("implausible record from 127.0.0.1 for CHEAT: score above what the game allows"),
              std::string::npos);
    EXPECT_NE(log.find("refused 431"), std::string::npos);
}

TEST_P(ScoreServerTest, RankingBestFirstTiesByWhoReachedItFirst) {
    Begin();
    Submit(Player("AAA", "Anna", 500));
    Submit(Player("BBB", "Bert", 700));
    Submit(Player("CCC", "Cleo", 500));
    std::string p = Submit(Player("CCC", "Cleo", 500));  // the same best again: no new date
    EXPECT_EQ(Field(p, 3), "Bert        ");
    EXPECT_EQ(Field(p, 7), "Anna        ");
    EXPECT_EQ(Field(p, 11), "Cleo        ");

    p = Submit(Player("AAA", "Anna", 300, 300));  // a lower best never lowers it
    EXPECT_EQ(Field(p, 7), "Anna        ");
    EXPECT_EQ(Field(p, 8), "500");
    EXPECT_EQ(store.Number("SELECT latest FROM scores WHERE identity='AAA' AND board=1"), 300);

    p = Submit(Player("CCC", "Cleo", 600));  // raised: passes Anna
    EXPECT_EQ(Field(p, 7), "Cleo        ");
    EXPECT_EQ(Field(p, 11), "Anna        ");

    p = Submit(Player("AAA", "Annabel", 0, 0, 0, 40));  // a new name reaches every board
    EXPECT_EQ(Field(p, 11), "Annabel     ");
    EXPECT_EQ(Field(p, 47), "Annabel     ");

    // Only five places go back; nobody beyond them.
    for (int i = 0; i < 4; ++i) Submit(Player("Z" + std::to_string(i), "Late" + std::to_string(i), 100 + 5 * i));
    p = Submit(Player("TOP", "Topper", 9995));
    EXPECT_EQ(Field(p, 3), "Topper      ");
    EXPECT_EQ(Field(p, 11), "Cleo        ");
    EXPECT_EQ(Field(p, 15), "Annabel     ");
    EXPECT_EQ(Field(p, 19), "Late3       ");
    EXPECT_EQ(p.find("Late0"), std::string::npos);
    EXPECT_EQ(Field(p, 23), "OnlineScores");
    EXPECT_EQ(Field(p, 25), "");
    EXPECT_EQ(Field(p, 26), "0");

    // The page shows ten places per path, names and scores, in the same order.
    WireReply page = Get(port, "/");
    EXPECT_EQ(page.status, 200);
    size_t topper = page.body.find(">Topper<"), bert = page.body.find(">Bert<"),
           late0 = page.body.find(">Late0<");
    EXPECT_NE(topper, std::string::npos);
    EXPECT_LT(topper, bert);
    EXPECT_LT(bert, late0);
    size_t random = page.body.find("<section id=\"board-3\"");
    ASSERT_NE(random, std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("<tbody><tr><td class=\"num\">1</td><td class=\"name\">Annabel</td>"
                             "<td class=\"num\">40</td>", random),
              page.body.find("<tbody>", random))
        << page.body;
}

TEST_P(ScoreServerTest, RankingIsTheSameAfterARestart) {
    Begin();
    Submit(Player("AAA", "Anna", 500));
    Submit(Player("CCC", "Cleo", 500));
    Submit(Player("BBB", "Bert", 700));
    Submit(Player("AAA", "Anna", 500));  // same best again: Anna keeps her date
    for (int i = 0; i < 10; ++i) Submit(Player("L" + std::to_string(i), "Low", 10 + 5 * i));
    Restart();
    std::string p = Submit(Player("NEW", "Newcomer", 5));
    EXPECT_EQ(Field(p, 3), "Bert        ");
    EXPECT_EQ(Field(p, 7), "Anna        ");
    EXPECT_EQ(Field(p, 11), "Cleo        ");
    EXPECT_EQ(Field(p, 15), "Low         ");
    EXPECT_EQ(Field(p, 16), "55");
    // Ties after the restart still go to who reached the score first.
    p = Submit(Player("DDD", "Dora", 700));
    EXPECT_EQ(Field(p, 3), "Bert        ");
    EXPECT_EQ(Field(p, 7), "Dora        ");
}

// What a browser makes of the page: headless Chromium loads it and dumps the
// document it built.
TEST_P(ScoreServerTest, LeaderboardPageInChromium) {
    Begin();
    for (int i = 0; i < 12; ++i) Submit(Player("P" + std::to_string(i), "Run-ner " + std::to_string(i), 100 * (i + 1)));
    Submit(Player("SOLO", "Solo", 0, 0, 0, 75));
    std::string cmd = "timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir='" + dir +
                      "/chrome' --dump-dom http://127.0.0.1:" + std::to_string(port) + "/ 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string dom;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) dom.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << "chromium failed (scripts/install-deps installs it)";

    // The parser added the table bodies: this is Chromium's document, not our text.
    EXPECT_NE(dom.find("<tbody>"), std::string::npos) << dom;
    auto section = [&](int b) {
        size_t from = dom.find("<section id=\"board-" + std::to_string(b) + "\"");
        return from == std::string::npos ? std::string() : dom.substr(from, dom.find("</section>", from) - from);
    };
    std::string pathA = section(1);
    // Ten places, best first, names without their trailing blanks.
    EXPECT_NE(pathA.find("<td class=\"num\">1</td><td class=\"name\">Run-ner 11</td><td class=\"num\">1200</td>"),
              std::string::npos)
        << pathA;
    EXPECT_NE(pathA.find("<td class=\"num\">10</td><td class=\"name\">Run-ner 2</td><td class=\"num\">300</td>"),
              std::string::npos);
    EXPECT_EQ(pathA.find("Run-ner 1<"), std::string::npos);  // eleventh
    EXPECT_EQ(pathA.find("<td class=\"num\">11</td>"), std::string::npos);
    EXPECT_NE(section(2).find("No scores yet"), std::string::npos);
    EXPECT_NE(section(3).find(">Solo<"), std::string::npos);
}

TEST_P(ScoreServerTest, RateLimitRefusesTheBurstsExcessAndStoresOnlyWhatItAnswered) {
    Begin(10);
    int ok = 0, limited = 0;
    for (int i = 0; i < 30; ++i) {
        int status = Get(port, SubmitPath(Player("R" + std::to_string(i), "Rapid", 5))).status;
        ok += status == 200;
        limited += status == 429;
    }
    EXPECT_GE(ok, 20);
    EXPECT_GE(limited, 1);
    EXPECT_EQ(ok + limited, 30);
    EXPECT_EQ(Rows(), ok);
    EXPECT_NE(Log().find("refused 429 127.0.0.1: too many submissions"), std::string::npos);
}

TEST_P(ScoreServerTest, StopFinishesAndClosesTheDatabase) {
    Begin();
    Submit(Player("KEEP", "Keeper", 75));
    server->Stop();
    runner.join();
    EXPECT_NE(Log().find("stopped, database closed"), std::string::npos);
    // Closed cleanly: the write-ahead log was folded back into the database.
    if (GetParam() == Backend::SQLite) {
        EXPECT_NE(access((db + "-wal").c_str(), F_OK), 0);
    }
    EXPECT_EQ(store.Number("SELECT best FROM scores WHERE identity='KEEP'"), 75);
}

// HEAD asks what GET would answer, headers only; the cut-off deadline and
// the caps leave an honest keep-alive client alone.
TEST_P(ScoreServerTest, HeadAndKeepAliveAreAnsweredLikeGet) {
    Begin();
    for (const char* path : {"/health", "/"}) {
        WireReply head = RawRequest(port, std::string("HEAD ") + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(head.status, 200) << path << head.raw;
        EXPECT_EQ(head.body, "") << path;
        EXPECT_NE(head.raw.find("Content-Length: " + std::to_string(Get(port, path).body.size())), std::string::npos)
            << head.raw;
    }
    // Three requests on one connection, all answered.
    std::string three;
    for (int i = 0; i < 3; ++i) three += "GET " + SubmitPath(Player("KA" + std::to_string(i), "Alive", 5 * (i + 1))) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    WireReply replies = RawRequest(port, three + "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    size_t oks = 0;
    for (size_t at = replies.raw.find("HTTP/1.1 200"); at != std::string::npos; at = replies.raw.find("HTTP/1.1 200", at + 1))
        ++oks;
    EXPECT_EQ(oks, 4u) << replies.raw;
    EXPECT_EQ(Rows(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreServerTest, QUELLOR_BACKENDS);

TEST(ScoreServerStart, FailsLoudlyOnAnUnusableDatabaseOrPort) {
    std::string dir = TempDir();
    ServerOptions opts;
    opts.host = "127.0.0.1";
    opts.port = 0;
    opts.log = stderr;
    opts.db = dir + "/missing/dir/scores.db";
    auto bad = std::make_unique<ScoreServer>();
    EXPECT_FALSE(bad->Start(opts));
    EXPECT_NE(bad->error.find("cannot open database"), std::string::npos) << bad->error;

    // A PostgreSQL server that is not there; its password stays out of the
    // message (which goes to the log).
    opts.db = "postgresql://quellor:Hunter2@127.0.0.1:" + std::to_string(FreePort()) + "/scores";
    auto absent = std::make_unique<ScoreServer>();
    EXPECT_FALSE(absent->Start(opts));
    EXPECT_NE(absent->error.find("cannot open database postgresql://quellor:***@127.0.0.1:"), std::string::npos)
        << absent->error;
    EXPECT_EQ(absent->error.find("Hunter2"), std::string::npos) << absent->error;

    opts.db = dir + "/scores.db";
    auto first = std::make_unique<ScoreServer>();
    ASSERT_TRUE(first->Start(opts)) << first->error;
    opts.port = first->port;  // taken
    opts.db = dir + "/other.db";
    auto second = std::make_unique<ScoreServer>();
    EXPECT_FALSE(second->Start(opts));
    EXPECT_NE(second->error.find("cannot listen"), std::string::npos) << second->error;
    first->book.Stop();
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ScoreServerStart, AStopDuringStartUpIsNotLost) {
    std::string dir = TempDir();
    ServerOptions opts;
    opts.host = "127.0.0.1";
    opts.port = 0;
    opts.log = stderr;
    opts.db = dir + "/scores.db";
    auto server = std::make_unique<ScoreServer>();
    ASSERT_TRUE(server->Start(opts)) << server->error;
    std::thread stopper([&] { server->Stop(); });  // the signal came before Run
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server->Run();  // must come back instead of serving for ever
    stopper.join();
    EXPECT_FALSE(server->book.store->IsOpen());  // database closed
    std::system(("rm -rf '" + dir + "'").c_str());
}
