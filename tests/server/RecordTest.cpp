// The score record on the server: parsing, escaping, plausibility and mutated submissions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "Record.h"
#include "ScoreServer.h"
#include "ScoreProtocol.h"
#include "VelkCore.h"

namespace {

ScoreScrambler GameScrambler() {
    ScoreScrambler s;
    s.Build(kQuellorKeyword, kQuellorGameNum);
    return s;
}

ScoreRecord Valid() {
    ScoreRecord r;
    r.identity = "ABCDEFGHIJKLMNOPQR";
    r.name = "Quell-er 99 ";
    r.version = 1;
    r.best[1] = 1200;
    r.latest[1] = 1;
    r.best[2] = 2147483647;
    r.latest[2] = 5;
    return r;
}

}  // namespace

TEST(ServerScramble, TableAndFirstCharactersFromTheGameKeyword) {
    ScoreScrambler s = GameScrambler();
    // ('H' + 0 + 558) % 92 = 78 and ('o' + 1 + 558) % 92 = 26, worked by hand.
    EXPECT_EQ(s.table[0], 78);
    EXPECT_EQ(s.table[1], 26);
    // A blank is 0, so two blanks come out as the running sums 78 and 104 % 92.
    EXPECT_EQ(s.Scramble("  "), "n,");
    EXPECT_EQ(s.Scramble(""), "");
    // A tab or a byte above 127 travels as a blank.
    EXPECT_EQ(s.Scramble("\t\x80"), "n,");
}

TEST(ServerScramble, EmptyKeywordOrGameNumberLeavesTheTable) {
    ScoreScrambler s = GameScrambler();
    signed char before[64];
    std::copy(s.table, s.table + 64, before);
    s.Build("", 558);
    s.Build("key", 0);
    EXPECT_TRUE(std::equal(s.table, s.table + 64, before));
}

TEST(ServerScramble, UnscrambleInvertsScrambleAcrossTheTableWrap) {
    ScoreScrambler s = GameScrambler();
    std::mt19937 rng(7);
    for (int len : {1, 2, 63, 64, 65, 130, 300}) {
        std::string text;
        for (int i = 0; i < len; ++i) text += (char)(32 + rng() % 92);
        std::string scrambled = s.Scramble(text), plain;
        ASSERT_EQ(scrambled.size(), text.size());
        for (char c : scrambled) ASSERT_TRUE(c >= 32 && c <= 123);
        ASSERT_TRUE(s.Unscramble(scrambled, plain));
        EXPECT_EQ(plain, text) << "length " << len;
    }
    std::string plain;
    EXPECT_FALSE(s.Unscramble("ab~", plain));  // "~" is never produced
    EXPECT_FALSE(s.Unscramble("a\tb", plain));
}

TEST(ServerScramble, UndoesTheFrameworksScrambleTxt) {
    auto core = std::make_unique<VelkCore>();
    core->GameNum = 558;
    core->SetKeyword(kQuellorKeyword);
    ScoreScrambler s = GameScrambler();
    EXPECT_TRUE(std::equal(s.table, s.table + 64, core->GameScramble));
    std::mt19937 rng(11);
    for (int len : {0, 1, 64, 65, 200}) {
        std::string text;
        for (int i = 0; i < len; ++i) text += (char)(32 + rng() % 92);
        std::string scrambled = core->ScrambleTxt(text), plain;
        EXPECT_EQ(scrambled, s.Scramble(text));
        ASSERT_TRUE(s.Unscramble(scrambled, plain));
        EXPECT_EQ(plain, text) << "length " << len;
    }
}

TEST(ServerEscape, AgreesWithTheGameClientAndUndoesIt) {
    auto core = std::make_unique<VelkCore>();
    std::string all;
    for (int c = 32; c <= 123; ++c) all += (char)c;
    std::string escaped = EscapeScoreData(all);
    EXPECT_EQ(escaped, core->EscapeURLData(all));
    std::string back;
    ASSERT_TRUE(UnescapeScoreData(escaped, back));
    EXPECT_EQ(back, all);
}

TEST(ServerEscape, RefusesWhatTheGameNeverSends) {
    struct Case {
        const char* raw;
        bool ok;
        const char* text;
    } cases[] = {
        {"a*!U!*b*!A!*c", true, "a b&c"},
        {"*!A", true, "*!A"},          // not a whole marker: plain characters
        {"*!N!*", false, ""},          // N and O are not used
        {"*!Z!*", false, ""},
        {"a b", false, ""},            // raw blank
        {"a&b", false, ""},            // raw characters that are always escaped
        {"a%27b", false, ""},
        {"a+b", false, ""},
        {"a~b", false, ""},            // outside what the scrambler produces
        {"a\x80", false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(UnescapeScoreData(c.raw, text), c.ok) << c.raw;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.raw;
        }
    }
}

TEST(ServerRecord, ParsesAWellFormedRecord) {
    ScoreRecord rec;
    const char* why = "";
    std::string text = FormatScoreRecord(Valid());
    EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQR{Quell-er 99 {0558{0001{0000{1200{1{2147483647{5{0{0{VELK{");
    ASSERT_TRUE(ParseScoreRecord(text, rec, &why)) << why;
    EXPECT_EQ(rec.identity, "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(rec.name, "Quell-er 99 ");
    EXPECT_EQ(rec.version, 1);
    EXPECT_EQ(rec.best[1], 1200);
    EXPECT_EQ(rec.latest[1], 1);
    EXPECT_EQ(rec.best[2], 2147483647);
    EXPECT_EQ(rec.best[3], 0);
}

TEST(ServerRecord, RefusesBadFields) {
    const std::string tail = "{0558{0001{0000{10{1{0{0{0{0{VELK{";
    {
        // The base of every case below is itself well formed.
        ScoreRecord rec;
        const char* why = "";
        ASSERT_TRUE(ParseScoreRecord("ABC{Name        " + tail, rec, &why)) << why;
        ASSERT_TRUE(ParseScoreRecord("ABC{Name        {0558{0001{0000{10{1{0{0{0{0{VELK{", rec, &why));
    }
    const char* cases[] = {
        "",
        "ABC{Name        {0559{0001{0000{10{1{0{0{0{0{VELK{",   // wrong game
        "ABC{Name        {0558{0001{0000{10{1{0{0{0{0{VELK",    // no closing brace
        "ABC{Name        {0558{0001{0000{10{1{0{0{0{0{",        // no VELK
        "ABC{Name        {0558{0001{0000{10{1{0{0{0{VELK{",     // a score missing
        "ABC{Name        {0558{0001{0000{10{1{0{0{0{0{0{VELK{", // a score too many
        "ABC{Name        {0558{0001{0000{10{1{0{0{0{0{VELX{",
        "ABC{Name        {558{0001{0000{10{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{1{0000{10{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{-001{10{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{-10{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{2147483648{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{99999999999{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{1.5{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{{1{0{0{0{0{VELK{",
        "ABC{Name        {0558{0001{0000{010{1{0{0{0{0{VELK{",
    };
    for (const char* text : cases) {
        ScoreRecord rec;
        const char* why = nullptr;
        EXPECT_FALSE(ParseScoreRecord(text, rec, &why)) << text;
        EXPECT_NE(why, nullptr) << text;
    }
    const char* identities[] = {"", "abc", "AB C", "ABCDEFGHIJKLMNOPQRS", "X');DROP"};
    for (const char* id : identities) {
        ScoreRecord rec;
        const char* why = nullptr;
        EXPECT_FALSE(ParseScoreRecord(std::string(id) + "{Name        " + tail, rec, &why)) << id;
    }
    const char* names[] = {"Name", "Name         x", "            ", "Name_       ", "Na'me       "};
    for (const char* name : names) {
        ScoreRecord rec;
        const char* why = nullptr;
        EXPECT_FALSE(ParseScoreRecord(std::string("ABC{") + name + tail, rec, &why)) << name;
    }
}

TEST(ServerRecord, DecodesWhatTheGameSendsAndRefusesACutRecord) {
    ScoreScrambler s = GameScrambler();
    std::string sent = EscapeScoreData(s.Scramble(FormatScoreRecord(Valid())));
    ScoreRecord rec;
    const char* why = "";
    ASSERT_TRUE(DecodeSubmission(sent, s, rec, &why)) << why;
    EXPECT_EQ(rec.identity, "ABCDEFGHIJKLMNOPQR");
    for (size_t cut : {sent.size() - 1, sent.size() / 2, (size_t)1})
        EXPECT_FALSE(DecodeSubmission(sent.substr(0, cut), s, rec, &why)) << cut;
    // Scrambled with another keyword: unscrambles to nonsense.
    ScoreScrambler other;
    other.Build("another keyword", kQuellorGameNum);
    EXPECT_FALSE(DecodeSubmission(EscapeScoreData(other.Scramble(FormatScoreRecord(Valid()))), s, rec, &why));
}

TEST(ServerRecord, PayloadHasTwentyTwoFieldsPerBoard) {
    std::vector<ScoreRow> top[kBoards + 1];
    ScoreRow a;
    a.name = "Alpha       ";
    a.best = 900;
    a.updated = 1700000000;
    top[2].push_back(a);
    std::string payload = FormatPayload(top);
    std::vector<std::string> f;
    size_t start = 0, brace;
    while ((brace = payload.find('{', start)) != std::string::npos) {
        f.push_back(payload.substr(start, brace - start));
        start = brace + 1;
    }
    ASSERT_EQ(f.size(), 66u);
    EXPECT_EQ(start, payload.size());
    for (int b = 1; b <= 3; ++b) {
        int first = 22 * (b - 1);
        EXPECT_EQ(f[first], "OnlineScores");
        EXPECT_EQ(f[first + 1], std::to_string(b));
    }
    EXPECT_EQ(f[22 + 2], "Alpha       ");
    EXPECT_EQ(f[22 + 3], "900");
    EXPECT_EQ(f[22 + 6], "");   // second place empty
    EXPECT_EQ(f[22 + 7], "0");
    EXPECT_EQ(f[2], "");
}

TEST(ServerPage, HtmlEscape) {
    EXPECT_EQ(HtmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

TEST(ServerRateLimit, BurstThenSteadyRatePerAddress) {
    RateLimiter limit;
    limit.rate = 10;
    limit.burst = 20;
    int allowed = 0;
    for (int i = 0; i < 25; ++i) allowed += limit.Allow("10.0.0.1", 100.0);
    EXPECT_EQ(allowed, 20);
    EXPECT_TRUE(limit.Allow("10.0.0.2", 100.0));   // another address has its own bucket
    EXPECT_FALSE(limit.Allow("10.0.0.1", 100.05)); // half a token back
    EXPECT_TRUE(limit.Allow("10.0.0.1", 100.2));   // 0.2 s at 10 a second: two
    EXPECT_TRUE(limit.Allow("10.0.0.1", 100.2));
    EXPECT_FALSE(limit.Allow("10.0.0.1", 100.2));
    int later = 0;
    for (int i = 0; i < 30; ++i) later += limit.Allow("10.0.0.1", 1000.0);
    EXPECT_EQ(later, 20);  // refills to the burst, not beyond
    limit.rate = 0;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limit.Allow("10.0.0.1", 1000.0));
}

// Whatever a client sends, the server either refuses it or it is exactly
// the encoding of the valid record it stored: mutate a genuine submission
// one character at a time and check both sides of that.
TEST(ServerRecord, MutatedSubmissionsAreRefusedOrExactEncodings) {
    ScoreScrambler s = GameScrambler();
    const std::string sent = EscapeScoreData(s.Scramble(FormatScoreRecord(Valid())));
    std::mt19937 rng(5);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string raw = sent;
        raw[rng() % raw.size()] = (char)(rng() % 256);
        if (rng() % 4 == 0) raw.erase(rng() % raw.size(), 1);
        ScoreRecord rec;
        const char* why = nullptr;
        if (!DecodeSubmission(raw, s, rec, &why)) {
            ASSERT_NE(why, nullptr);
            continue;
        }
        ++accepted;
        ASSERT_EQ(EscapeScoreData(s.Scramble(FormatScoreRecord(rec))), raw);
    }
    // A change inside a number or the name can still be a valid record.
    EXPECT_GT(accepted, 0);
}

// Only scores the game can make are believed: steps of 5 up to the ceiling,
// the latest game no better than the best, a latest of 0 sent as 1.
TEST(ServerPlausibility, RefusesScoresTheGameCannotProduce) {
    struct Case {
        const char* name;
        long long best, latest;  // on board 2; boards 1 and 3 stay plausible
        long long max;
        const char* why;  // nullptr: believed
    } cases[] = {
        {"never played", 0, 0, 5000, nullptr},
        {"a game, latest sent as 1", 750, 1, 5000, nullptr},
        {"latest equal to the best", 5000, 5000, 5000, nullptr},
        {"latest below the best", 505, 250, 5000, nullptr},
        {"latest above the best", 500, 505, 5000, "latest score above the best"},
        {"latest without any best", 0, 5, 5000, "latest score above the best"},
        {"best one step above the ceiling", 5005, 5, 5000, "score above what the game allows"},
        {"the largest number a record may carry", 2147483645, 5, kDefaultMaxScore,
         "score above what the game allows"},
        {"best not a step of 5", 1001, 1, 5000, "score the game cannot produce"},
        {"latest not a step of 5", 500, 7, 5000, "score the game cannot produce"},
        {"latest 1 without a best", 0, 1, 5000, "latest score above the best"},
        {"latest 0 with a best (sent as 1)", 500, 0, 5000, "score the game cannot produce"},
    };
    for (const Case& c : cases) {
        ScoreRecord rec = Valid();
        rec.best[2] = c.best;
        rec.latest[2] = c.latest;
        const char* why = nullptr;
        bool ok = PlausibleScores(rec, c.max, &why);
        EXPECT_EQ(ok, c.why == nullptr) << c.name;
        if (c.why && !ok) {
            EXPECT_STREQ(why, c.why) << c.name;
        }
    }
    // The default ceiling: a full level's points times the levels a person
    // can play through.
    EXPECT_EQ(kPointsPerLevel, 750 + 250 + 25 * 5);
    ScoreRecord top = Valid();
    top.best[1] = top.latest[1] = kDefaultMaxScore;
    top.best[2] = top.latest[2] = 0;
    const char* why = nullptr;
    EXPECT_TRUE(PlausibleScores(top, kDefaultMaxScore, &why)) << why;
}

// Only a trusted proxy may say who the player is, and only its own (last)
// entry counts.
TEST(ServerProxy, ClientAddressFromTheLastForwardedEntryOfATrustedPeer) {
    std::set<std::string> trusted = {"10.1.1.1", "::1"};
    struct Case {
        const char* peer;
        const char* forwarded;  // nullptr: no header
        const char* client;
    } cases[] = {
        {"10.1.1.1", "203.0.113.7", "203.0.113.7"},
        {"10.1.1.1", "1.2.3.4, 203.0.113.7", "203.0.113.7"},  // the client made up the first
        {"10.1.1.1", " 1.2.3.4 ,  198.51.100.2 ", "198.51.100.2"},
        {"::1", "2001:db8::5", "2001:db8::5"},
        {"10.1.1.1", nullptr, "10.1.1.1"},
        {"10.1.1.1", "", "10.1.1.1"},
        {"10.1.1.1", "1.2.3.4, not-an-address", "10.1.1.1"},
        {"10.1.1.1", "1.2.3.4,", "10.1.1.1"},
        {"192.0.2.9", "203.0.113.7", "192.0.2.9"},  // not trusted: header ignored
    };
    for (const auto& c : cases) {
        std::string header = c.forwarded ? c.forwarded : "";
        EXPECT_EQ(HttpFront::ClientAddress(c.peer, c.forwarded ? &header : nullptr, trusted), c.client)
            << c.peer << " / " << (c.forwarded ? c.forwarded : "(none)");
    }
}
