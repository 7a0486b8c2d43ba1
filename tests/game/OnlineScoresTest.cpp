// The online score exchange as the game drives it: the record it sends, when
// it sends nothing, and what it makes of the server's reply. The HTTP client
// runs for real up to the socket; a transport stand-in takes the request and
// answers it, so no test depends on a network. The exchange runs on a
// worker thread: a gate in the stand-in holds it "in flight" for as long as
// a test wants.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Input.h"
#include "LogRecorder.h"
#include "LoopbackServer.h"
#include "MyGame.h"
#include "Render.h"
#include "ScoreProtocol.h"
#include "VelkSys.h"

namespace {

const char* const kKeyword = kQuellorKeyword;
const char kHost[] = "scores.test:8558";

// One block of the reply: "OnlineScores", the board, then name, score,
// place and time for each of five places, every field closed by "{".
std::string Block(int board, const std::vector<std::pair<std::string, std::string>>& places) {
    std::string out = "OnlineScores{" + std::to_string(board) + "{";
    for (size_t k = 0; k < 5; ++k) {
        const auto& p = k < places.size() ? places[k] : std::make_pair(std::string(), std::string("0"));
        out += p.first + "{" + p.second + "{" + std::to_string(k + 1) + "{1700000000{";
    }
    return out;
}

// A block the server left out for a board: 22 fields, the first not the tag.
std::string NoBlock() { return "NoScores{" + std::string(21, '{'); }

std::string Reply(const std::string& payload) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n[-\r\nData-]" + payload + "[-\r\nEnd-]";
}

class OnlineScores : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUELLOR_SCORE_SERVER", kHost, 1);
        ThisGame.GameNum = 558;
        ThisGame.GameVersion = 1;
        ThisGame.ScoreboardCount = 3;
        ThisGame.SetKeyword(kKeyword);
        std::memset(ThisGame.Settings, 0, sizeof ThisGame.Settings);
        for (int64_t& v : ThisGame.ScoreTable) v = 0;
        std::memset(ThisGame.OnlineScore, 0, sizeof ThisGame.OnlineScore);
        std::memset(ThisGame.OnlineName, 0, sizeof ThisGame.OnlineName);
        ThisGame.HasOnlineScores = 0;
        ThisGame.Settings[Setting::Path] = 1;
        // The user ID as Load makes it: a date, a time and a number. Their
        // six-letter texts carry blanks, which the record leaves out:
        // 20261212 reads " SJJJ ", 0 reads six blanks.
        ThisGame.Settings[Setting::UserIdDate] = 20261212;
        ThisGame.Settings[Setting::UserIdTime] = 0;
        ThisGame.Settings[Setting::UserIdRandom] = int(ThisGame.SixDigitString(std::string("PLAYER")));
        SetName("Ann");
        ThisGame.NameAtOptionsOpen.clear();
        requests.clear();
        reply = Reply("");
        gateOpen = true;
        // Runs on the exchange's worker: it only touches the fixture while
        // the main thread waits for the exchange (Settle, gated tests).
        ASys.URLTransport = [this](const std::string& host, const std::string& request) {
            inTransport = true;
            while (!gateOpen) usleep(1000);
            hosts.push_back(host);
            requests.push_back(request);
            inTransport = false;
            return reply;
        };
    }
    void TearDown() override {
        gateOpen = true;
        Settle();
        ASys.URLTransport = nullptr;
        unsetenv("QUELLOR_SCORE_SERVER");
    }
    // Runs the game's side of the exchange, as the start of every update
    // does, until nothing is in flight or waiting. Bounded: a stuck exchange
    // fails the test instead of hanging it.
    static void Settle() {
        for (int i = 0; i < 20000 && ThisGame.OnlineScoresBusy(); ++i) {
            ThisGame.PumpOnlineScores();
            if (ThisGame.OnlineScoresBusy()) usleep(1000);
        }
        ASSERT_EQ(ThisGame.OnlineScoresBusy(), 0) << "the exchange never ended";
    }
    // Waits until the worker is inside the stand-in (held by the gate).
    void WaitInFlight() {
        for (int i = 0; i < 10000 && !inTransport; ++i) usleep(1000);
        ASSERT_TRUE(inTransport) << "no exchange reached the server";
    }
    static void SetName(const std::string& name) {
        for (int i = 0; i < 12; ++i) {
            int code = 0;
            if (i < (int)name.size()) {
                char c = name[i];
                if (c >= '0' && c <= '9') code = 2 + c - '0';
                else if (c >= 'A' && c <= 'Z') code = 12 + c - 'A';
                else if (c >= 'a' && c <= 'z') code = 38 + c - 'a';
                else if (c == '-') code = 1;
            }
            ThisGame.SetNameCode(i, code);
        }
    }
    static int64_t* Board(int b) { return ThisGame.ScoreTable + b * 20; }
    // The request the game must send for a plain record.
    static std::string RequestFor(const std::string& record) {
        return "GET /Scores.php?Game=0558&Score=" + ThisGame.EscapeURLData(ThisGame.ScrambleTxt(record)) +
               " HTTP/1.1\r\nHost: " + kHost + "\r\nConnection: close\r\n\r\n";
    }
    // SendScores with its log captured.
    std::string Send() {
        StartLog();
        ThisGame.SendScores(0);
        Settle();
        return TakeLog();
    }
    std::string Name(int entry) { return std::string(ThisGame.OnlineName[entry]); }

    std::vector<std::string> hosts, requests;
    std::string reply;
    std::atomic<bool> gateOpen{true}, inTransport{false};
};

TEST_F(OnlineScores, RecordCarriesIdentityNameAndEveryBoard) {
    struct Case {
        const char* what;
        int64_t best[4], latest[4];
        const char* boards;  // the three pairs as sent
    };
    const Case cases[] = {
        {"no scores anywhere", {0, 0, 0, 0}, {0, 0, 0, 0}, "0{0{0{0{0{0{"},
        {"a best with a latest 0 sends 1", {0, 1200, 0, 0}, {0, 0, 0, 0}, "1200{1{0{0{0{0{"},
        {"best and latest as they are", {0, 1200, 950, 70}, {0, 300, 950, 5}, "1200{300{950{950{70{5{"},
        {"a latest without a best stays", {0, 0, 0, 0}, {0, 0, 40, 0}, "0{0{0{40{0{0{"},
        {"scores beyond 16 bits", {0, 2147483647, 65536, 0}, {0, 2147483647, 0, 0},
         "2147483647{2147483647{65536{1{0{0{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests.clear();
        for (int b = 1; b <= 3; ++b) {
            Board(b)[0] = c.best[b];
            Board(b)[5] = c.latest[b];
        }
        std::string record = std::string("SJJJPLAYER{Ann         {0558{0001{0000{") + c.boards + "VELK{";
        EXPECT_EQ(ThisGame.ScoreRecord(0), record);
        std::string log = Send();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], RequestFor(record));
        EXPECT_EQ(hosts[0], kHost);
        EXPECT_NE(log.find("> Sending Highscores\n"), std::string::npos) << log;
    }
    // The argument is the third four-digit number.
    EXPECT_NE(ThisGame.ScoreRecord(42).find("{0558{0001{0042{"), std::string::npos);
}

TEST_F(OnlineScores, NoNameSendsNothingAndHidesTheTable) {
    SetName("");
    ThisGame.HasOnlineScores = 1;
    reply = Reply(Block(1, {{"Bob", "500"}}) + Block(2, {}) + Block(3, {}));
    std::string log = Send();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(ThisGame.HasOnlineScores, 0);
    EXPECT_EQ(log.find("Sending Highscores"), std::string::npos);
    EXPECT_EQ(ThisGame.OnlineScore[20], 0);
}

TEST_F(OnlineScores, ReplyFillsOnlyTheBoardsItAnswersFor) {
    // Whatever the table held before, on boards 1 and 3.
    for (int b : {1, 2, 3})
        for (int k = 0; k < 5; ++k) {
            ThisGame.OnlineScore[b * 20 + k] = 7;
            std::strcpy(ThisGame.OnlineName[b * 20 + k], "Old");
        }
    reply = Reply(NoBlock() +
                  Block(2, {{"Zed", "9000"}, {"ABCDEFGHIJKLMNOPQRST", "8000"}, {"Ann", "1200"}}) +
                  NoBlock());
    Send();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ThisGame.HasOnlineScores, 1);
    const char* names[5] = {"Zed", "ABCDEFGHIJKL", "Ann", "", ""};
    const int scores[5] = {9000, 8000, 1200, 0, 0};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Name(40 + k), names[k]);
        EXPECT_EQ(ThisGame.OnlineScore[40 + k], scores[k]);
        for (int b : {1, 3}) {
            EXPECT_EQ(Name(b * 20 + k), "Old");
            EXPECT_EQ(ThisGame.OnlineScore[b * 20 + k], 7);
        }
    }
    // A name of 20 characters keeps its first 12 and leaves the rest of the
    // 16 bytes clear, so it always ends within them.
    for (int i = 12; i < 16; ++i) EXPECT_EQ(ThisGame.OnlineName[41][i], 0);
}

TEST_F(OnlineScores, AllThreeBoardsAndUnusableReplies) {
    reply = Reply(Block(1, {{"A1", "11"}}) + Block(2, {{"B1", "22"}}) + Block(3, {{"C1", "33"}}));
    Send();
    EXPECT_EQ(ThisGame.HasOnlineScores, 1);
    EXPECT_EQ(Name(20), "A1");
    EXPECT_EQ(ThisGame.OnlineScore[20], 11);
    EXPECT_EQ(Name(40), "B1");
    EXPECT_EQ(ThisGame.OnlineScore[60], 33);

    // Each of these leaves the table as the good reply filled it, hidden.
    const struct {
        const char* what;
        std::string reply;
    } bad[] = {
        {"no reply at all", ""},
        {"ten characters of payload", Reply("OnlineScor")},
        {"no start marker", "HTTP/1.1 200 OK\r\n\r\n" + Block(1, {{"X", "1"}})},
        {"no board tagged", Reply(NoBlock() + NoBlock() + NoBlock())},
        {"a server error page", "HTTP/1.1 400 Bad Request\r\n\r\nbad record\n"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        reply = c.reply;
        ThisGame.HasOnlineScores = 1;
        Send();
        EXPECT_EQ(ThisGame.HasOnlineScores, 0);
        EXPECT_EQ(Name(20), "A1");
        EXPECT_EQ(ThisGame.OnlineScore[40], 22);
    }
}

TEST_F(OnlineScores, ANewBestIsSentAndASecondBestIsNot) {
    for (int k = 0; k < 5; ++k) Board(1)[k] = 500 - 100 * k;
    ThisGame.Score = 450;  // second place
    ThisGame.HandleDefaultScoreboards();
    EXPECT_TRUE(requests.empty());

    ThisGame.Score = 1200;
    StartLog();
    ThisGame.HandleDefaultScoreboards();
    Settle();
    TakeLog();
    ASSERT_EQ(requests.size(), 1u);
    // The record already holds the new best and the game as the latest.
    EXPECT_EQ(requests[0], RequestFor("SJJJPLAYER{Ann         {0558{0001{0000{1200{1200{0{0{0{0{VELK{"));
}

TEST_F(OnlineScores, LoadSendsTheSavedNameOnce) {
    char tmpl[] = "/tmp/quellor-online-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::strcpy(ThisGame.home, tmpl);
    ThisGame.SetTitle("Tiny Quellor");
    ThisGame.KeyDefaults();
    SetName("Zoe-7");
    ThisGame.Settings[Setting::UserIdCheck] = ThisGame.UserCheck();  // keep this user ID
    StartLog();
    ThisGame.Save();
    std::memset(ThisGame.Settings, 0, sizeof ThisGame.Settings);
    ThisGame.Settings[Setting::Path] = 2;
    ThisGame.Load();
    Settle();
    TakeLog();
    std::filesystem::remove_all(tmpl);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ThisGame.ShowName(), "Zoe-7       ");
    EXPECT_EQ(requests[0], RequestFor(ThisGame.ScoreRecord(0)));
    EXPECT_NE(ThisGame.ScoreRecord(0).find("SJJJPLAYER{Zoe-7       {"), std::string::npos);
}

}  // namespace

namespace {

// ---- The exchange in the background ----

// Starts from a clean title menu as the loop runs it: no window, the input
// fed by hand with the focus on.
void ReadyTheLoop() {
    FeedFromGLFW = 0;
    Feed = InputFeed();
    Feed.focused = 1;
    ViewScale = 0.0025f;
    ThisGame.vscrWide = 800;
    ThisGame.vscrHigh = 600;
    ThisGame.Active = 1;
    ThisGame.LoadTo = 0;
    ThisGame.GameMode = Mode::Menu;
    ThisGame.Paused = 0;
    ThisGame.Overlay = Screen::None;
    ThisGame.EndState = Ending::None;
    ThisGame.EndTime = 0;
}

TEST_F(OnlineScores, TheReplyIsAppliedByAnUpdateWhereverThePlayerIs) {
    struct Case {
        const char* where;
        int gameMode, paused;
    } cases[] = {
        {"title menu", Mode::Menu, 0},
        {"in play", Mode::Play, 0},
        {"pause screen", Mode::Play, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ReadyTheLoop();
        if (c.gameMode == Mode::Play) {
            ThisGame.GameMode = Mode::NewGame;  // start Path A and let the level build
            ThisGame.Path = 1;
            for (int i = 0; i < 10; ++i) ThisGame.Update();
            ASSERT_EQ(ThisGame.GameMode, Mode::Play);
            ASSERT_EQ(ThisGame.BuildStage, 0);
        }
        ThisGame.Paused = c.paused;
        requests.clear();
        reply = Reply(Block(1, {{"Zed", "9000"}}) + NoBlock() + NoBlock());
        ThisGame.HasOnlineScores = 1;
        gateOpen = false;  // the server holds its answer
        StartLog();
        ThisGame.SendScores(0);
        // SendScores came back with the exchange still in flight.
        WaitInFlight();
        EXPECT_EQ(ThisGame.HasOnlineScores, 0);
        EXPECT_EQ(ThisGame.OnlineScoresBusy(), 1);
        for (int i = 0; i < 30; ++i) ThisGame.Update();  // the game runs on meanwhile
        EXPECT_EQ(ThisGame.HasOnlineScores, 0);
        gateOpen = true;
        for (int i = 0; i < 5000 && ThisGame.HasOnlineScores == 0; ++i) {
            usleep(1000);
            ThisGame.Update();
        }
        std::string log = TakeLog();
        EXPECT_EQ(ThisGame.HasOnlineScores, 1);
        EXPECT_EQ(Name(20), "Zed");
        EXPECT_EQ(ThisGame.OnlineScore[20], 9000);
        EXPECT_EQ(ThisGame.OnlineScoresBusy(), 0);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_EQ(ThisGame.GameMode, c.gameMode);
        EXPECT_EQ(ThisGame.Paused, c.paused);
        EXPECT_NE(log.find("> Sending Highscores\n"), std::string::npos);
    }
    ThisGame.GameMode = Mode::Menu;
    ThisGame.Paused = 0;
}

// Records made while one exchange is in flight do not pile up: the newest
// waits, replacing the ones before it, and goes out when the first is done.
TEST_F(OnlineScores, OnlyTheNewestWaitingRecordGoesOutNext) {
    gateOpen = false;
    StartLog();
    Board(1)[0] = 100;
    ThisGame.SendScores(0);
    const std::string first = RequestFor(ThisGame.ScoreRecord(0));
    WaitInFlight();
    Board(1)[0] = 200;
    ThisGame.SendScores(0);
    Board(1)[0] = 300;
    ThisGame.SendScores(0);
    const std::string newest = RequestFor(ThisGame.ScoreRecord(0));
    ThisGame.PumpOnlineScores();  // nothing new may start while one runs
    EXPECT_EQ(ThisGame.OnlineScoresBusy(), 1);
    gateOpen = true;
    Settle();
    std::string log = TakeLog();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], first);
    EXPECT_EQ(requests[1], newest);
    // One line per exchange, each printed when it starts.
    size_t once = log.find("Sending Highscores");
    ASSERT_NE(once, std::string::npos);
    size_t twice = log.find("Sending Highscores", once + 1);
    ASSERT_NE(twice, std::string::npos);
    EXPECT_EQ(log.find("Sending Highscores", twice + 1), std::string::npos) << log;
}

// A record made in the middle of an update (a new best, the options
// closing) never reads a reply that is waiting: that is for the start of
// the next update.
TEST_F(OnlineScores, ARecordMadeMidUpdateLeavesTheWaitingReplyForTheNextUpdate) {
    reply = Reply(Block(1, {{"Zed", "9000"}}) + NoBlock() + NoBlock());
    StartLog();
    ThisGame.SendScores(0);
    for (int i = 0; i < 5000 && requests.empty(); ++i) usleep(1000);
    ASSERT_EQ(requests.size(), 1u);
    usleep(200000);  // the worker is long done with the reply by now
    ThisGame.SendScores(0);
    EXPECT_EQ(ThisGame.HasOnlineScores, 0);
    ThisGame.PumpOnlineScores();  // the next update's start
    EXPECT_EQ(ThisGame.HasOnlineScores, 1);
    Settle();
    TakeLog();
    EXPECT_EQ(requests.size(), 2u);
}

// Quitting while the server stalls: the framework's close lets the exchange
// go at once; its connection is dropped long before any limit, and no reply
// or log line of it ever reaches the game.
TEST_F(OnlineScores, QuittingMidExchangeDropsItAtOnce) {
    ASys.URLTransport = nullptr;
    ASys.URLRecvLimitMs = 60000;
    ASys.URLTotalLimitMs = 60000;
    LoopbackServer server;
    server.stallForever = true;
    server.Start();
    setenv("QUELLOR_SCORE_SERVER", server.Address().c_str(), 1);
    ThisGame.HasOnlineScores = 0;
    StartLog();
    ThisGame.SendScores(0);
    for (int i = 0; i < 5000 && !server.accepted; ++i) usleep(1000);
    ASSERT_TRUE(server.accepted);
    ASys.Close();
    EXPECT_EQ(ThisGame.OnlineScoresBusy(), 0);
    for (int i = 0; i < 10000 && !server.peerLeft; ++i) usleep(1000);
    EXPECT_TRUE(server.peerLeft) << "the exchange still holds its connection after the close";
    string payload;
    EXPECT_EQ(ThisGame.GetURLFinished(payload), 0);
    std::string log = TakeLog();
    EXPECT_EQ(ThisGame.HasOnlineScores, 0);
    EXPECT_EQ(log.find("HTTP server stopped answering"), std::string::npos) << log;
    ASys.URLRecvLimitMs = 5000;
    ASys.URLTotalLimitMs = 10000;
}

}  // namespace
