// The leaderboard pages and the API through the real server over loopback,
// and in headless Chromium at a phone's and a desktop's size.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ScoreServer.h"
#include "ServerHelpers.h"

namespace {

// Returns the value of header `name` from a raw reply, matched without regard to case, or "" when
// the head has no such line. Only the head before the first blank line is searched, and leading
// spaces are dropped from the value. Example: for "HTTP/1.1 200 OK\r\nContent-Type:
// text/html\r\n\r\n…", the match starts at 15, so the value starts at 15+2+13 = 30 and gives
// "text/html".
std::string HeaderOf(const std::string& raw, const std::string& name) {
    size_t end = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, end), lower = head, key = name + ":";
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    for (char& c : key) c = (char)std::tolower((unsigned char)c);
    // The leading "\r\n" ties the match to the start of a header line. This keeps it off the
    // status line and off a longer name that merely ends in the key, such as "X-Content-Type:".
    size_t at = lower.find("\r\n" + key);
    if (at == std::string::npos) return "";
    size_t start = at + 2 + key.size();
    // When this header is the last in the head, there is no later "\r\n". npos minus start then
    // makes substr run to the end of the head.
    std::string value = head.substr(start, head.find("\r\n", start) - start);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
}

// Builds a whole request by hand so a test can send HEAD or add headers such as If-None-Match.
// Each line in `extra` must end in "\r\n", or it runs into "Connection: close", which asks the
// server to end the connection after its one reply.
WireReply Request(int port, const std::string& method, const std::string& target, const std::string& extra = "") {
    return RawRequest(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
                                "Connection: close\r\n\r\n");
}

// Runs a command; its standard output, and its exit status in *status.
std::string RunCommand(const std::string& cmd, int* status) {
    // Reads the pipe to end of file, so `out` holds everything the command printed. `*status` is
    // pclose's wait status, which is 0 only for a normal exit with code 0, or -1 when the pipe
    // could not be opened.
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

// Owns one in-process ScoreServer, the thread running its Run loop and the log file it writes to.
// The lambda captures `this`, so the object must stay where it is while the server runs.
class RunningServer {
public:
    std::unique_ptr<ScoreServer> server;
    std::thread runner;
    FILE* log = nullptr;
    int port = 0;

    bool Start(const std::string& db, const std::string& web, const std::string& logPath, std::string& why,
               long long maxScore = kDefaultMaxScore) {
        // The log is opened before the options are filled so `opts.log` points at an open file. On
        // a failed Start it stays open and the destructor closes it.
        log = std::fopen(logPath.c_str(), "w");
        ServerOptions opts;
        opts.host = "127.0.0.1";
        // Port 0 leaves the choice of a free port to the system. The chosen one is read back from
        // `server->port` after Start.
        opts.port = 0;
        opts.db = db;
        opts.rate = 0;
        opts.threads = 8;
        opts.fullSync = false;
        opts.web = web;
        opts.maxScore = maxScore;
        opts.log = log;
        server = std::make_unique<ScoreServer>();
        if (!server->Start(opts)) {
            why = server->error;
            return false;
        }
        port = server->port;
        runner = std::thread([this] { server->Run(); });
        return true;
    }
    // Stop and join happen only when the runner thread was started, so a failed Start is never
    // stopped. The log is closed last because the server may write to it until its thread has
    // ended.
    ~RunningServer() {
        if (runner.joinable()) {
            server->Stop();
            runner.join();
        }
        if (log) std::fclose(log);
    }
};

// Directory of the built web assets the server serves, such as the picture asked for at
// "/static/glyphs.png".
const std::string kWebDir = std::string(QUELLOR_BUILD_DIR) + "/quellor-web";

// Each test gets a fresh database of the parameter's backend and its own server on a fresh port.
class LeaderboardHttpTest : public ::testing::TestWithParam<Backend> {
protected:
    TestDb db;
    RunningServer running;
    int port = 0;

    void SetUp() override {
        QUELLOR_OPEN_DB(db, GetParam());
        std::string why;
        ASSERT_TRUE(running.Start(db.where, kWebDir, db.dir + "/log.txt", why)) << why;
        port = running.port;
    }
    void Submit(const ScoreRecord& r) {
        WireReply reply = Get(port, SubmitPath(r));
        ASSERT_EQ(reply.status, 200) << reply.raw;
    }
};

}  // namespace

TEST_P(LeaderboardHttpTest, PagesApiAndPicturesOverTheWire) {
    Submit(Player("HTTPONE", "Wire One", 300, 1, 20));
    Submit(Player("HTTPTWO", "Wire Two", 200));

    struct Case {
        const char* target;
        int status;
        const char* type;
        const char* has;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8", ">Wire One</td>"},
        {"/board/1?page=1", 200, "text/html; charset=utf-8", "2 players, page 1 of 1"},
        {"/board/1?page=x", 400, "text/html; charset=utf-8", "Bad request"},
        {"/board/9", 404, "text/html; charset=utf-8", "Not found"},
        {"/api/v1/boards/1?limit=1", 200, "application/json",
         "{\"board\":1,\"title\":\"Path A\",\"total\":2,\"offset\":0,\"entries\":[{\"rank\":1,\"name\":\"Wire One\""},
        {"/api/v1/recent?limit=101", 400, "application/json", "{\"error\":"},
        {"/static/glyphs.png", 200, "image/png", "PNG"},
    };
    // Each case checks status, exact Content-Type, and that a marker appears in the body. A
    // missing header compares as "", so it fails on the type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WireReply reply = Get(port, c.target);
        EXPECT_EQ(reply.status, c.status) << reply.raw.substr(0, 400);
        EXPECT_EQ(HeaderOf(reply.raw, "Content-Type"), c.type);
        EXPECT_NE(reply.body.find(c.has), std::string::npos) << reply.body.substr(0, 400);
    }
    // The submission route is still the game's, not a page.
    EXPECT_NE(Get(port, SubmitPath(Player("HTTPTWO", "Wire Two", 250))).body.find("[-\r\nData-]"), std::string::npos);

    // Caching: the tag comes back, a request carrying it gets 304 without a
    // body, and a raised best gives a new one.
    WireReply first = Get(port, "/board/1");
    std::string tag = HeaderOf(first.raw, "ETag");
    ASSERT_FALSE(tag.empty()) << first.raw.substr(0, 400);
    EXPECT_EQ(HeaderOf(first.raw, "Cache-Control"), "public, max-age=5");
    // Sending back the same tag must give 304 with an empty body and the same tag repeated.
    WireReply again = Request(port, "GET", "/board/1", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(again.status, 304) << again.raw;
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(HeaderOf(again.raw, "ETag"), tag);
    // HEAD gives the headers and tag of a GET but no body.
    WireReply head = Request(port, "HEAD", "/board/1");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(HeaderOf(head.raw, "ETag"), tag);
    // 400 lifts Wire Two above Wire One's 300. The board changes, so the old tag no longer
    // matches, and the page lists Wire Two first.
    Submit(Player("HTTPTWO", "Wire Two", 400));
    WireReply changed = Request(port, "GET", "/board/1", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(HeaderOf(changed.raw, "ETag"), tag);
    EXPECT_LT(changed.body.find(">Wire Two<"), changed.body.find(">Wire One<"));
}

// Pages read while submissions stream in: every answer is whole, in rank
// order, and its count agrees with its rows; at the end the board holds
// everyone.
TEST_P(LeaderboardHttpTest, PagesReadDuringSubmissionsStayConsistent) {
    // Writer w submits 1000 + 5·(2i + w): writer 0 takes the even steps and writer 1 the odd ones,
    // e.g. i=0 gives 1000 and 1005, i=1 gives 1010 and 1015. That makes 120 distinct players with
    // distinct scores from 1000 to 1595.
    const int kWriters = 2, kEach = 60;
    std::atomic<int> bad{0}, reads{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                // Distinct scores, each one the game can make.
                ScoreRecord r =
                    Player("RACE" + std::to_string(w) + "X" + std::to_string(i), "Racer", 1000 + 5 * (i * 2 + w));
                if (Get(port, SubmitPath(r)).status != 200) ++bad;
            }
        });
    std::string lastFailure;
    std::mutex failureMu;
    for (int reader = 0; reader < 2; ++reader)
        threads.emplace_back([&, reader] {
            // Readers keep reading until both writers have finished, so every read overlaps the
            // writes.
            while (writing) {
                WireReply reply = Get(port, reader ? "/api/v1/boards/1?limit=100" : "/board/1");
                ++reads;
                long long previous = -1, rows = 0;
                bool sorted = reply.status == 200;
                // Reader 1 reads the JSON API and reader 0 the HTML page. The key marks where each
                // row's score starts in that format.
                const std::string key = reader ? "\"score\":" : "</td><td class=\"num\">";
                for (size_t at = reply.body.find(key); at != std::string::npos; at = reply.body.find(key, at + 1)) {
                    long long score = std::atoll(reply.body.c_str() + at + key.size());
                    // Scores must never rise from one row to the next.
                    if (previous >= 0 && score > previous) sorted = false;
                    previous = score;
                    ++rows;
                }
                long long total = -1;
                size_t t = reader ? reply.body.find("\"total\":") : reply.body.find("<p class=\"note\">");
                // 8 and 16 are the lengths of "\"total\":" and "<p class=\"note\">". atoll reads
                // the leading count, e.g. 2 from "2 players, page 1 of 1".
                if (t != std::string::npos) total = std::atoll(reply.body.c_str() + t + (reader ? 8 : 16));
                // A reply with no total leaves -1, which never equals a row count. A non-200 reply
                // starts unsorted. The row count is compared with the total capped at 100.
                if (!sorted || std::min(total, 100LL) != rows) {
                    ++bad;
                    std::lock_guard<std::mutex> lock(failureMu);
                    lastFailure = reply.raw.substr(0, 2000);
                }
            }
        });
    // Writers are joined before `writing` is cleared so the readers stop only after the last
    // submission.
    for (int w = 0; w < kWriters; ++w) threads[(size_t)w].join();
    writing = false;
    for (size_t i = kWriters; i < threads.size(); ++i) threads[i].join();
    EXPECT_EQ(bad, 0) << lastFailure;
    EXPECT_GT(reads, 4);  // the pages were read while the writes went on
    WireReply final = Get(port, "/api/v1/boards/1?limit=1");
    // The trailing comma ensures 120 is the whole number and not the start of a longer one.
    EXPECT_NE(final.body.find("\"total\":" + std::to_string(kWriters * kEach) + ","), std::string::npos) << final.body;
}

INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardHttpTest, QUELLOR_BACKENDS);

// What a JSON reader gets back for a name full of markup and quotes is the
// name itself: the API's escaping is valid JSON.
TEST(LeaderboardHttp, AnyStoredNameSurvivesAJsonParser) {
    TestDb db;
    std::string why;
    ASSERT_TRUE(db.Create(Backend::SQLite, why)) << why;
    {
        // This scope starts and stops a server only to set the database up. The row below is then
        // written straight into the scores table.
        RunningServer first;
        ASSERT_TRUE(first.Start(db.where, kWebDir, db.dir + "/log1.txt", why)) << why;
    }
    sqlite3* lite = nullptr;
    ASSERT_EQ(sqlite3_open(db.where.c_str(), &lite), SQLITE_OK);
    // The stored name is <b>"A&B's\</b> followed by bytes 1 and 127. In SQL '' is one quote, and
    // in C++ "\\" is one backslash.
    ASSERT_EQ(sqlite3_exec(lite,
                           "INSERT INTO scores VALUES('JSONID', 1, '<b>\"A&B''s\\</b>' || char(1) || char(127), 10, 1, 1,"
                           " 0, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(lite);
    RunningServer running;
    ASSERT_TRUE(running.Start(db.where, kWebDir, db.dir + "/log2.txt", why)) << why;
    for (const char* target : {"/api/v1/boards/1", "/api/v1/recent"}) {
        WireReply reply = Get(running.port, target);
        ASSERT_EQ(reply.status, 200);
        std::string file = db.dir + "/reply.json";
        FILE* f = std::fopen(file.c_str(), "w");
        std::fwrite(reply.body.data(), 1, reply.body.size(), f);
        std::fclose(f);
        int status = 0;
        // Python's repr of the parsed name goes to stdout. A nonzero status means the body was not
        // valid JSON.
        std::string name = RunCommand("python3 -c 'import json,sys; print(repr(json.load(open(sys.argv[1]))"
                               "[\"entries\"][0][\"name\"]))' " + file, &status);
        EXPECT_EQ(status, 0) << reply.body;
        // repr picks single quotes because the name holds both quote kinds. It escapes the
        // apostrophe and the backslash and shows the control bytes as \x01 and \x7f.
        EXPECT_EQ(name, "'<b>\"A&B\\'s\\\\</b>\\x01\\x7f'\n") << target;
    }
}

// The overview and a board page as visitors see them, at a phone's and a
// desktop's size: no console or loading errors, nothing wider than the
// window, pictures and styles loaded. The screenshots stay in
// build/test-output/leaderboard for a look.
TEST(LeaderboardBrowser, PhoneAndDesktopRenderCleanlyWithoutSideways) {
    TestDb db;
    std::string why;
    ASSERT_TRUE(db.Create(Backend::SQLite, why)) << why;
    RunningServer running;
    // Ten-digit scores pass only a raised ceiling (or were stored before
    // there was one); the page must hold them all the same.
    ASSERT_TRUE(running.Start(db.where, kWebDir, db.dir + "/log.txt", why, 2147483647LL)) << why;
    // The widest the page has to hold: twelve-character names of wide
    // letters, ten-digit scores, and more players than one page.
    const char* names[] = {"WWWWWWWWWWWW", "Mimi-Mummery", "Quellor Ace", "MMMMMMMMMMMM", "Gem Hunter 9"};
    for (int i = 0; i < 130; ++i) {
        // Scores fall by 9975, a multiple of 5, from 2147483645 to 2146196870 at i=129, so every
        // one has ten digits. Names cycle through the five wide ones, and only the first twelve
        // get a nonzero fifth argument.
        ScoreRecord r = Player("WIDE" + std::to_string(i), names[i % 5], 2147483645LL - i * 9975, 1,
                               i < 12 ? 1000000000LL + 5 * i : 0, 0);
        WireReply reply = Get(running.port, SubmitPath(r));
        ASSERT_EQ(reply.status, 200) << reply.raw;
    }
    std::string out = std::string(QUELLOR_BUILD_DIR) + "/test-output/leaderboard";
    std::string base = "http://127.0.0.1:" + std::to_string(running.port);
    // Each view is passed as name=url@widthxheight, and timeout bounds the whole browser run at
    // 180 seconds.
    std::string cmd = "timeout 180 python3 " + std::string(QUELLOR_SOURCE_DIR) + "/tests/server/browser_check.py '" +
                      out + "' overview-390x844=" + base + "/@390x844 overview-1280x800=" + base +
                      "/@1280x800 board-390x844=" + base + "/board/1@390x844 board-1280x800=" + base +
                      "/board/1@1280x800 board-page2-360x740=" + base +
                      "/board/1?page=2@360x740 board-find-390x844=" + base + "/board/1?find=quellor+ace@390x844";
    int status = 0;
    std::string report = RunCommand(cmd, &status);
    ASSERT_EQ(status, 0) << report << "\n(chromium and python3 come from scripts/install-deps)";
    const char* views[] = {"overview-390x844", "overview-1280x800", "board-390x844", "board-1280x800",
                           "board-page2-360x740", "board-find-390x844"};
    for (const char* view : views) {
        SCOPED_TRACE(view);
        // The report carries one JSON object per line, and the line is found by the view's "name"
        // field.
        size_t at = report.find("{\"name\": \"" + std::string(view) + "\"");
        ASSERT_NE(at, std::string::npos) << report;
        std::string line = report.substr(at, report.find('\n', at) - at);
        // The +4 skips the two quotes, the colon and the space after the key. A missing key gives
        // -1, which fails the width checks.
        auto number = [&line](const std::string& key) {
            size_t k = line.find("\"" + key + "\": ");
            return k == std::string::npos ? -1 : std::atoi(line.c_str() + k + key.size() + 4);
        };
        EXPECT_NE(line.find("\"loaded\": true"), std::string::npos) << line;
        EXPECT_NE(line.find("\"errors\": []"), std::string::npos) << line;
        EXPECT_GT(number("innerWidth"), 0) << line;
        // A page wider than its window would scroll sideways.
        EXPECT_LE(number("scrollWidth"), number("innerWidth")) << line;
        EXPECT_NE(line.find("\"lang\": \"en\""), std::string::npos) << line;
        EXPECT_EQ(number("images"), 0) << line;  // none broken
        EXPECT_EQ(number("sheets"), 3) << line;  // palette, glyphs and the page's own
        struct stat st;
        EXPECT_EQ(stat((out + "/" + view + ".png").c_str(), &st), 0);
        EXPECT_GT(st.st_size, 5000) << "a blank screenshot";
    }
    std::printf("screenshots in %s\n", out.c_str());

    // The same check sees a page whose pictures and styles are missing.
    RunningServer bare;
    // A fresh database and a web directory that does not exist, so the page's pictures and styles
    // cannot load.
    ASSERT_TRUE(bare.Start(db.dir + "/bare.db", db.dir + "/no-web", db.dir + "/bare-log.txt", why)) << why;
    std::string broken = RunCommand("timeout 120 python3 " + std::string(QUELLOR_SOURCE_DIR) +
                                 "/tests/server/browser_check.py '" + db.dir + "/bare-shots' bare=http://127.0.0.1:" +
                                 std::to_string(bare.port) + "/@390x844",
                             &status);
    ASSERT_EQ(status, 0) << broken;
    // The check must report the failed loads, each as a 404 status.
    EXPECT_NE(broken.find("status of 404"), std::string::npos) << broken;
}
