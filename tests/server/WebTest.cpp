// The public pages and the JSON API, called directly on a ScoreBook over
// each database, and the request parsing and escaping beneath them.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <string>
#include <vector>

#include "Html.h"
#include "ScoreBook.h"
#include "ServerHelpers.h"
#include "Web.h"

namespace {

// Counts overlapping matches too, because each search restarts one character after the previous
// hit: "aa" in "aaa" gives 2. An empty `what` would match at every position, so callers pass a
// non-empty one.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The names of the API's entries in order, and the ranks beside them.
std::vector<std::string> JsonNames(const std::string& body) {
    std::vector<std::string> names;
    for (size_t at = body.find("\"name\":\""); at != std::string::npos; at = body.find("\"name\":\"", at + 1)) {
        // 8 is the length of `"name":"`, so start lands on the first character of the value.
        size_t start = at + 8;
        names.push_back(body.substr(start, body.find('"', start) - start));
    }
    return names;
}

// Each test runs once per Backend value, on its own fresh database with a ScoreBook started on it.
// The assets stay unloaded unless a test calls Load, so static routes only answer after that.
class WebTest : public ::testing::TestWithParam<Backend> {
protected:
    TestDb db;
    ScoreBook book;
    WebAssets assets;

    // The database must exist before Start. An ASSERT failing here aborts the test, with the
    // book's error text in the message.
    void SetUp() override {
        QUELLOR_OPEN_DB(db, GetParam());
        ASSERT_TRUE(book.Start(db.where, false)) << book.error;
    }
    void TearDown() override { book.Stop(); }

    // The payload string is streamed into the failure message, so a refused submission shows what
    // came back.
    void Submit(const ScoreRecord& r) {
        std::string payload;
        ASSERT_TRUE(book.Submit(r, payload)) << payload;
    }
    // Goes through WebRequest::Parse, as a live request would, so query decoding and path
    // splitting are the real ones. No WebCache is passed, so each call builds its reply anew,
    // unlike the cache test below.
    WebReply Serve(const std::string& target, const std::string& ifNoneMatch = "") {
        WebRequest req = WebRequest::Parse("GET", target);
        // The header is stored under its lower-case name.
        if (!ifNoneMatch.empty()) req.headers["if-none-match"] = ifNoneMatch;
        return ServeWeb(req, book, assets);
    }
    // A statement straight into the database, behind the server's back.
    void Exec(const std::string& sql) {
        // PgNumber must return 0 for the statement to count as run. SQLite instead gets a
        // connection of its own, opened on the same file.
        if (db.backend == Backend::PostgreSQL) {
            ASSERT_EQ(PgNumber(db.where, sql), 0) << sql;
            return;
        }
        sqlite3* lite = nullptr;
        ASSERT_EQ(sqlite3_open(db.where.c_str(), &lite), SQLITE_OK);
        // Waits up to 5000 ms for locks held by the book's own connection instead of failing at
        // once with SQLITE_BUSY.
        sqlite3_busy_timeout(lite, 5000);
        char* err = nullptr;
        // EXPECT rather than ASSERT, so the error text is freed and the connection closed even
        // when the statement fails.
        EXPECT_EQ(sqlite3_exec(lite, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << sql;
        sqlite3_free(err);
        sqlite3_close(lite);
    }
    // Reopens the book, so that the ten best kept in memory are read again.
    void Reopen() {
        book.Stop();
        ASSERT_TRUE(book.Start(db.where, false)) << book.error;
    }
};

}  // namespace

// With no submissions, each path's table and the latest list show the empty message, board pages
// report page 1 of 1, and the API returns empty arrays with total 0.
TEST_P(WebTest, EmptyBoardsGivePagesAndJsonWithoutEntries) {
    WebReply overview = Serve("/");
    ASSERT_EQ(overview.status, 200) << overview.body;
    EXPECT_EQ(overview.contentType, "text/html; charset=utf-8");
    // kBoards counts the paths; the extra one is the latest list.
    EXPECT_EQ(Count(overview.body, "No scores yet"), (size_t)kBoards + 1) << overview.body;  // each path and the latest
    EXPECT_FALSE(Has(overview.body, "<tbody>"));

    // Board 3 is Random, which the later overview row labels as such.
    WebReply board = Serve("/board/3");
    ASSERT_EQ(board.status, 200);
    EXPECT_TRUE(Has(board.body, "0 players, page 1 of 1")) << board.body;
    EXPECT_TRUE(Has(board.body, "<tbody></tbody>"));
    EXPECT_TRUE(Has(board.body, "No players on this page."));
    EXPECT_FALSE(Has(board.body, "rel=\"next\""));
    EXPECT_FALSE(Has(board.body, "rel=\"prev\""));

    WebReply api = Serve("/api/v1/boards/2");
    ASSERT_EQ(api.status, 200);
    EXPECT_EQ(api.contentType, "application/json");
    // The whole body is compared, including the trailing newline every JSON reply ends with.
    EXPECT_EQ(api.body, "{\"board\":2,\"title\":\"Path B\",\"total\":0,\"offset\":0,\"entries\":[]}\n");
    EXPECT_EQ(Serve("/api/v1/recent").body, "{\"entries\":[]}\n");
}

// 200 players on Path A (an exact multiple of a page), 150 on Path B (a
// page and a half), none on Random.
TEST_P(WebTest, BoardsPageByHundredsAndThePageAfterTheLastIsEmpty) {
    // Path A scores 100000 - i, so player i ranks i-th. Path B gets 50000 - i for the first 150
    // and 0 for the rest, and Path B's count of 150 shows that a 0 adds no entry.
    for (int i = 1; i <= 200; ++i)
        Submit(Player("P" + std::to_string(i), "Player " + std::to_string(i), 100000 - i, 1, i <= 150 ? 50000 - i : 0));

    // firstRank 0 means the page must hold no rows. An empty prev or next means that link must be
    // absent, while back is only checked when given.
    struct Case {
        const char* target;
        size_t rows;
        int firstRank;  // 0: no rows
        const char* note;
        const char* prev;  // link expected, "" for none
        const char* next;
        const char* back;
    } cases[] = {
        {"/board/1", 100, 1, "200 players, page 1 of 2", "", "/board/1?page=2", ""},
        {"/board/1?page=2", 100, 101, "200 players, page 2 of 2", "/board/1", "", ""},
        {"/board/1?page=3", 0, 0, "200 players, page 3 is past the last one", "", "", "/board/1?page=2"},
        {"/board/2?page=2", 50, 101, "150 players, page 2 of 2", "/board/2", "", ""},
        {"/board/2?page=1", 100, 1, "150 players, page 1 of 2", "", "/board/2?page=2", ""},
        {"/board/3?page=2", 0, 0, "0 players, page 2 is past the last one", "", "", "/board/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebReply page = Serve(c.target);
        ASSERT_EQ(page.status, 200) << page.body;
        // Each row carries id="rank-N", so counting that prefix counts the table's rows.
        EXPECT_EQ(Count(page.body, "<tr id=\"rank-"), c.rows);
        if (c.firstRank) {
            std::string first = std::to_string(c.firstRank);
            EXPECT_TRUE(Has(page.body, "<tbody><tr id=\"rank-" + first + "\"><td class=\"num\">" + first + "</td>"));
            // The last row of the page is the place it ends on.
            std::string last = std::to_string(c.firstRank + (int)c.rows - 1);
            EXPECT_TRUE(Has(page.body, "<tr id=\"rank-" + last + "\"><td class=\"num\">" + last + "</td>"));
        } else {
            EXPECT_TRUE(Has(page.body, "No players on this page."));
        }
        EXPECT_TRUE(Has(page.body, c.note)) << page.body.substr(0, 3000);
        // The link to page 1 is the bare board address with no page parameter, as the expected
        // prev links show.
        if (*c.prev) { EXPECT_TRUE(Has(page.body, std::string("rel=\"prev\" href=\"") + c.prev + "\"")); }
        if (std::string(c.prev).empty()) { EXPECT_FALSE(Has(page.body, "rel=\"prev\"")); }
        if (*c.next) { EXPECT_TRUE(Has(page.body, std::string("rel=\"next\" href=\"") + c.next + "\"")); }
        if (std::string(c.next).empty()) { EXPECT_FALSE(Has(page.body, "rel=\"next\"")); }
        if (*c.back) { EXPECT_TRUE(Has(page.body, std::string("href=\"") + c.back + "\">Back to page")); }
    }
    // Path B's page 2: its last player is the 150th, with the best the 150th
    // submission gave.
    EXPECT_TRUE(Has(Serve("/board/2?page=2").body,
                    "<tr id=\"rank-150\"><td class=\"num\">150</td><td class=\"name\">Player 150</td>"
                    "<td class=\"num\">49850</td>"));

    // With no limit the API gives 20 entries. The count stops at total, so offset 190 with limit
    // 100 yields ranks 191 to 200, and offset 200 yields none while still reporting total 200.
    struct ApiCase {
        const char* target;
        int total;
        int firstRank;
        size_t entries;
    } api[] = {
        {"/api/v1/boards/1", 200, 1, 20},
        {"/api/v1/boards/1?offset=190&limit=100", 200, 191, 10},
        {"/api/v1/boards/1?offset=100&limit=100", 200, 101, 100},
        {"/api/v1/boards/1?offset=200", 200, 0, 0},
        {"/api/v1/boards/2?offset=149&limit=1", 150, 150, 1},
        {"/api/v1/boards/3?limit=100", 0, 0, 0},
    };
    for (const ApiCase& c : api) {
        SCOPED_TRACE(c.target);
        WebReply reply = Serve(c.target);
        ASSERT_EQ(reply.status, 200) << reply.body;
        // The commas around the number keep 20 from matching inside 200.
        EXPECT_TRUE(Has(reply.body, ",\"total\":" + std::to_string(c.total) + ",")) << reply.body.substr(0, 200);
        EXPECT_EQ(Count(reply.body, "{\"rank\":"), c.entries);
        if (c.firstRank) { EXPECT_TRUE(Has(reply.body, "\"entries\":[{\"rank\":" + std::to_string(c.firstRank) + ",")); }
    }
    WebReply last = Serve("/api/v1/boards/1?offset=199&limit=5");
    // Player 200 scored 100000 - 200 = 99800. Only one entry comes back although limit is 5,
    // because offset 199 leaves one.
    EXPECT_TRUE(Has(last.body, "{\"rank\":200,\"name\":\"Player 200\",\"score\":99800,\"reached\":\"")) << last.body;
}

// "Find a name" sends the visitor to the page that holds the best-placed
// player of that name, and marks the row there.
TEST_P(WebTest, FindingANameLeadsToItsPageAndRow) {
    // Scores fall with i, so rank equals i. At 100 a page, rank 203 sits on page 3 and rank 120 on
    // page 2, while the second player sharing that name (rank 240) is on page 3.
    for (int i = 1; i <= 250; ++i) {
        std::string name = i == 203 ? "Carol Ann" : i == 120 || i == 240 ? "Twin" : "Player " + std::to_string(i);
        Submit(Player("F" + std::to_string(i), name, 100000 - i));
    }
    // A 303 must carry the Location. A 200 must contain the text in has.
    struct Case {
        const char* target;
        int status;
        const char* location;  // for 303
        const char* has;       // for 200
    } cases[] = {
        {"/board/1?find=Carol+Ann", 303, "/board/1?page=3&find=Carol%20Ann#rank-203", ""},
        {"/board/1?find=cAROL%20aNN", 303, "/board/1?page=3&find=cAROL%20aNN#rank-203", ""},
        {"/board/1?find=%20Carol%20Ann%20%20", 303, "/board/1?page=3&find=Carol%20Ann#rank-203", ""},
        {"/board/1?find=Twin", 303, "/board/1?page=2&find=Twin#rank-120", ""},
        {"/board/1?find=Player+1", 303, "/board/1?page=1&find=Player%201#rank-1", ""},
        {"/board/1?find=Carol", 200, "", "Nobody called \u201cCarol\u201d has a score on Path A."},
        {"/board/2?find=Carol+Ann", 200, "", "Nobody called \u201cCarol Ann\u201d has a score on Path B."},
        {"/board/1?find=%3Cb%3E", 200, "", "Names have at most 12 letters, digits, blanks and dashes."},
        {"/board/1?find=", 200, "", "250 players, page 1 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebReply reply = Serve(c.target);
        ASSERT_EQ(reply.status, c.status) << reply.body.substr(0, 300);
        if (c.status == 303) {
            EXPECT_EQ(reply.Header("Location"), c.location);
            // Redirects depend on the query, so they are marked no-store.
            EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
        } else {
            EXPECT_TRUE(Has(reply.body, c.has)) << reply.body;
        }
    }
    // The refused name is echoed only in escaped form.
    EXPECT_FALSE(Has(Serve("/board/1?find=%3Cb%3E").body, "<b>"));
    // 70 characters is refused outright with 400, while the short but invalid "<b>" only gets the
    // message page.
    EXPECT_EQ(Serve("/board/1?find=" + std::string(70, 'x')).status, 400);

    // The page it leads to marks every row of that name and keeps the name
    // in the box.
    std::string page = Serve("/board/1?page=2&find=twin").body;
    // The marked row gains class="found". The lower-case "twin" still matches, and the box keeps
    // the query exactly as typed.
    EXPECT_TRUE(Has(page, "<tr id=\"rank-120\" class=\"found\"><td class=\"num\">120</td><td class=\"name\">Twin</td>"));
    EXPECT_EQ(Count(page, "class=\"found\""), 1u);  // the other Twin is on page 3
    EXPECT_TRUE(Has(page, "name=\"find\" maxlength=\"12\" autocomplete=\"off\" value=\"twin\""));
    EXPECT_EQ(Count(Serve("/board/1?page=3&find=Twin").body, "class=\"found\""), 1u);
}

// Board numbers must be exactly 1 to 3 with no leading zero or trailing text, or the answer is
// 404. Page, offset and limit must be plain decimal integers that fit, given at most once and
// validly percent-encoded, or the answer is 400. The limit must lie in 1 to 100.
TEST_P(WebTest, BadAddressesAndParametersAnswer404Or400) {
    Submit(Player("BADPARAMS", "Someone", 10));
    struct Case {
        const char* target;
        int status;
        bool json;
    } cases[] = {
        {"/board/0", 404, false},
        {"/board/4", 404, false},
        {"/board/01", 404, false},
        {"/board/1x", 404, false},
        {"/board/", 404, false},
        {"/nothing", 404, false},
        {"/static/", 404, false},
        {"/static/../server.log", 404, false},
        {"/board/1?page=0", 400, false},
        {"/board/1?page=-1", 400, false},
        {"/board/1?page=abc", 400, false},
        {"/board/1?page=", 400, false},
        {"/board/1?page=2.5", 400, false},
        {"/board/1?page=99999999999999999999", 400, false},
        {"/board/1?page=1&page=2", 400, false},
        {"/board/1?page=%zz", 400, false},
        {"/api/v1/boards/0", 404, true},
        {"/api/v1/boards/4", 404, true},
        {"/api/v1/nothing", 404, true},
        {"/api/v1/boards/1?limit=0", 400, true},
        {"/api/v1/boards/1?limit=101", 400, true},
        {"/api/v1/boards/1?limit=x", 400, true},
        {"/api/v1/boards/1?offset=-1", 400, true},
        {"/api/v1/boards/1?offset=1e3", 400, true},
        {"/api/v1/boards/1?offset=1&offset=2", 400, true},
        {"/api/v1/recent?limit=0", 400, true},
        {"/api/v1/recent?limit=101", 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebReply reply = Serve(c.target);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // No error reply is cacheable: each is no-store and carries no ETag.
        EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
        EXPECT_EQ(reply.Header("ETag"), "");
        if (c.json) {
            EXPECT_EQ(reply.contentType, "application/json");
            // 10 is the length of `{"error":"`, so this checks that the body begins with it.
            EXPECT_EQ(reply.body.compare(0, 10, "{\"error\":\""), 0) << reply.body;
        } else {
            EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
            // HTML errors are a full page with a link back to the overview.
            EXPECT_TRUE(Has(reply.body, "<html lang=\"en\">"));
            EXPECT_TRUE(Has(reply.body, "<a href=\"/\">"));
        }
    }
    // Parameters the pages do not know (a shared link's tracking tags) are
    // no reason to refuse them.
    EXPECT_EQ(Serve("/board/1?utm_source=chat&page=1").status, 200);
    // Parameter order does not matter.
    EXPECT_EQ(Serve("/api/v1/boards/1?limit=100&offset=0").status, 200);
    EXPECT_EQ(Serve("/api/v1/recent?limit=1").status, 200);
    // Only GET and HEAD are answered.
    WebRequest post = WebRequest::Parse("POST", "/api/v1/recent");
    WebReply refused = ServeWeb(post, book, assets);
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.Header("Allow"), "GET, HEAD");
}

// Equal bests rank by who reached them first, on the pages, in the API and
// in the reply the game reads, and a later equal submission moves nobody.
TEST_P(WebTest, TiesRankByWhoReachedTheBestFirstEverywhere) {
    // Bea, Abe and Cid reach 500 in that order. Bea's later equal 500 keeps her place, and Abe's
    // lower 400 leaves his best at 500, so the order stays Top, Bea, Abe, Cid.
    Submit(Player("TIEB", "Bea", 500));
    Submit(Player("TIEA", "Abe", 500));
    Submit(Player("TIEC", "Cid", 500));
    Submit(Player("TOP", "Top", 900));
    Submit(Player("TIEB", "Bea", 500, 30));
    Submit(Player("TIEA", "Abe", 400, 400));

    std::vector<std::string> order = {"Top", "Bea", "Abe", "Cid"};
    EXPECT_EQ(JsonNames(Serve("/api/v1/boards/1").body), order);
    std::string page = Serve("/board/1").body;
    std::string overview = Serve("/").body;
    for (size_t i = 0; i < order.size(); ++i) {
        // The rank cell and name cell are matched as one adjacent string, so a name in the wrong
        // place fails.
        std::string row = "<td class=\"num\">" + std::to_string(i + 1) + "</td><td class=\"name\">" + order[i] +
                          "</td>";
        EXPECT_TRUE(Has(page, row)) << row;
        EXPECT_TRUE(Has(overview, row)) << row;
    }
    // The game's reply: names at fields 3, 7, 11, 15.
    std::string payload = book.Current()->payload;
    // i = 2 reads field 3 + 8 = 11. ShownName drops the trailing blanks that pad names in the
    // payload.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(ShownName(Field(payload, 3 + 4 * (int)i)), order[i]);
}

// Names reach the database from other servers and older versions too: the
// pages and the API escape whatever is stored, and no identity is shown.
TEST_P(WebTest, NamesAreEscapedAndIdentitiesNeverShown) {
    // The identity contains a marker string that the last loop looks for in every reply.
    Submit(Player("IDPLAINSECRET", "Plain", 300, 1, 300));
    // The same control byte is built with char() in SQLite and chr() in PostgreSQL.
    std::string ctrl = db.backend == Backend::SQLite ? "char(1)" : "chr(1)";
    // The doubled quote is SQL for a single quote, so the stored name is <b>"A&B's\</b> followed
    // by byte 1. Written directly, it skips any name checks in Submit. The Path B row stores
    // best_at 0.
    Exec("INSERT INTO scores(identity, board, name, best, latest, reached, updated, best_at) VALUES"
         "('IDEVILSECRET', 1, '<b>\"A&B''s\\</b>' || " + ctrl + ", 5000, 1, 1000000, 0, 1781318437),"
         "('IDEVILSECRET', 2, '<b>\"A&B''s\\</b>' || " + ctrl + ", 7, 1, 1000001, 0, 0)");
    // Without reopening, the book's in-memory ten best would not include the inserted rows.
    Reopen();

    std::string html[] = {Serve("/").body, Serve("/board/1").body, Serve("/board/2").body};
    for (const std::string& h : html) {
        // HTML escapes <, >, ", & and ' as entities, and leaves the backslash and the control byte
        // as they are.
        EXPECT_TRUE(Has(h, "&lt;b&gt;&quot;A&amp;B&#39;s\\&lt;/b&gt;")) << h;
        EXPECT_FALSE(Has(h, "<b>"));
    }
    std::string json[] = {Serve("/api/v1/boards/1").body, Serve("/api/v1/boards/2").body,
                          Serve("/api/v1/recent").body};
    for (const std::string& j : json) EXPECT_TRUE(Has(j, "\"name\":\"\\u003cb\\u003e\\\"A\\u0026B's\\\\\\u003c/b\\u003e\\u0001\"")) << j;
    // The escaped best is first on Path A, with the time it was stored with.
    EXPECT_TRUE(Has(json[0], "{\"rank\":1,\"name\":\"\\u003cb")) << json[0];
    EXPECT_TRUE(Has(json[0], "\"score\":5000,\"reached\":\"2026-06-13T02:40:37Z\"}"));
    // best_at 0 reads as unknown: null in JSON and "not known" on the page, matching IsoUtc(0)
    // giving "".
    EXPECT_TRUE(Has(json[1], "\"score\":7,\"reached\":null}")) << json[1];
    EXPECT_TRUE(Has(html[2], "<td class=\"when\">not known</td>"));

    // Each page and API form is checked, including a page past the last and the largest limit, so
    // no identity text can leak through any of them.
    for (const char* target : {"/", "/board/1", "/board/2", "/board/1?page=2", "/api/v1/boards/1",
                               "/api/v1/boards/2", "/api/v1/recent", "/api/v1/boards/1?limit=100"}) {
        std::string body = Serve(target).body;
        EXPECT_FALSE(Has(body, "SECRET")) << target;
    }
}

// A tag depends only on what its reply shows. Each target is first checked against several
// If-None-Match forms, then against its own old tag after a Path A change.
TEST_P(WebTest, ETagChangesOnlyWithTheBoardAndAMatchGives304) {
    // The Path B score makes Path B non-empty, so its tag covers a real entry.
    Submit(Player("ETAGONE", "One", 100, 1, 100));
    struct Target {
        const char* path;
        bool changesWithPathA;
    } targets[] = {{"/", true}, {"/board/1", true}, {"/api/v1/boards/1", true}, {"/api/v1/recent", true},
                   {"/board/2", false}, {"/api/v1/boards/2?limit=5", false}};
    std::vector<std::string> tags;
    for (const Target& t : targets) {
        SCOPED_TRACE(t.path);
        WebReply first = Serve(t.path);
        ASSERT_EQ(first.status, 200);
        std::string tag = first.Header("ETag");
        // At least the two quotes plus one character.
        ASSERT_GE(tag.size(), 3u);
        EXPECT_EQ(tag.front(), '"');
        EXPECT_EQ(tag.back(), '"');
        EXPECT_EQ(first.Header("Cache-Control"), "public, max-age=" + std::to_string(kPageMaxAge));
        // Asking twice with nothing changed gives the same tag.
        EXPECT_EQ(Serve(t.path).Header("ETag"), tag);
        struct Match {
            std::string header;
            int status;
        } matches[] = {{tag, 304},           {"W/" + tag, 304},     {"\"x\", " + tag, 304}, {"*", 304},
                       {"\"x\"", 200},       {tag.substr(1), 200},  {"W/\"nope\"", 200}};
        for (const Match& m : matches) {
            SCOPED_TRACE(m.header);
            WebReply again = Serve(t.path, m.header);
            EXPECT_EQ(again.status, m.status);
            EXPECT_EQ(again.Header("ETag"), tag);
            EXPECT_EQ(again.Header("Cache-Control"), first.Header("Cache-Control"));
            if (m.status == 304) { EXPECT_EQ(again.body, ""); }
            if (m.status == 200) { EXPECT_EQ(again.body, first.body); }
        }
        tags.push_back(tag);
    }
    // A submission that raises nothing on Path B, and renames nobody, leaves
    // Path B's pages as they were; Path A's change with its new best.
    Submit(Player("ETAGTWO", "Two", 250));
    for (size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(targets[i].path);
        WebReply now = Serve(targets[i].path, tags[i]);
        EXPECT_EQ(now.status, targets[i].changesWithPathA ? 200 : 304);
        EXPECT_EQ(now.Header("ETag") != tags[i], targets[i].changesWithPathA);
    }
}

// The reply cache hands out the same answer while it is fresh and a new
// one once cleared or stale; a 304 is still decided per request.
TEST_P(WebTest, CachedAnswersStayOnlyUntilClearedOrStale) {
    // Fresh for an hour, so within the test only Clear or a zero freshness can make it read again.
    Submit(Player("CACHE", "Cached", 100));
    WebCache cache;
    cache.fresh = std::chrono::hours(1);
    auto serve = [&](const std::string& target, const std::string& tag = "") {
        WebRequest req = WebRequest::Parse("GET", target);
        if (!tag.empty()) req.headers["if-none-match"] = tag;
        return ServeWeb(req, book, assets, &cache);
    };
    WebReply first = serve("/api/v1/boards/1");
    // Caches the explicit-default form before the update. Its reversed-order form below still
    // returns the old score, so the cache key ignores parameter order.
    serve("/api/v1/boards/1?offset=0&limit=20");
    // Written behind the book's back, so a cached reply cannot notice it.
    Exec("UPDATE scores SET best = 777 WHERE identity = 'CACHE' AND board = 1");
    WebReply cached = serve("/api/v1/boards/1");
    EXPECT_EQ(cached.body, first.body);
    EXPECT_EQ(cached.Header("ETag"), first.Header("ETag"));
    // The 304 is decided against the cached reply's tag.
    EXPECT_EQ(serve("/api/v1/boards/1", first.Header("ETag")).status, 304);
    // Another parameter order is the same answer; another value is not.
    EXPECT_EQ(serve("/api/v1/boards/1?limit=20&offset=0").body.find("777"), std::string::npos);
    // limit=5 was never cached, so it reads the database and sees 777.
    EXPECT_NE(serve("/api/v1/boards/1?limit=5").body.find("\"score\":777"), std::string::npos);

    cache.Clear();
    WebReply fresh = serve("/api/v1/boards/1");
    EXPECT_NE(fresh.body.find("\"score\":777"), std::string::npos) << fresh.body;
    // After Clear the body reflects 777 and gets a new tag, so the old tag no longer matches.
    EXPECT_NE(fresh.Header("ETag"), first.Header("ETag"));
    EXPECT_EQ(serve("/api/v1/boards/1", first.Header("ETag")).status, 200);

    Exec("UPDATE scores SET best = 888 WHERE identity = 'CACHE' AND board = 1");
    // With zero freshness, sleeping 2 ms makes every stored entry stale.
    cache.fresh = std::chrono::milliseconds(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(serve("/api/v1/boards/1").body.find("\"score\":888"), std::string::npos);
    // Refusals are never kept.
    EXPECT_EQ(serve("/api/v1/boards/1?limit=0").status, 400);
}

TEST_P(WebTest, ReachedIsWhenTheBestWasRaisedNotTheLastSubmission) {
    // before and after bracket the submission in whole seconds. ISO UTC strings of fixed width
    // sort as their times do, so string comparison checks the range.
    long long before = (long long)time(nullptr);
    Submit(Player("WHEN", "When", 100));
    long long after = (long long)time(nullptr);
    auto reached = [&] {
        std::string body = Serve("/api/v1/boards/1").body;
        size_t at = body.find("\"reached\":");
        // 10 is the length of `"reached":`, and the value runs to the closing brace because
        // reached is the last field of an entry. Returns "missing" when the field is absent.
        return at == std::string::npos ? std::string("missing") : body.substr(at + 10, body.find('}', at) - at - 10);
    };
    std::string first = reached();
    EXPECT_GE(first, "\"" + IsoUtc(before) + "\"");
    EXPECT_LE(first, "\"" + IsoUtc(after) + "\"");

    // Sets a known time directly. The lower and equal submissions that follow must keep both the
    // best and this time.
    Exec("UPDATE scores SET best_at = 1000000000 WHERE identity = 'WHEN'");
    Submit(Player("WHEN", "When", 90, 90));   // lower: the best and its time stay
    Submit(Player("WHEN", "When", 100, 5));   // equal: the same
    EXPECT_EQ(reached(), "\"2001-09-09T01:46:40Z\"");
    before = (long long)time(nullptr);
    // Only a raised best takes a new time.
    Submit(Player("WHEN", "When", 120, 120));
    EXPECT_GE(reached(), "\"" + IsoUtc(before) + "\"");
}

TEST_P(WebTest, LatestBestsAreNewestFirstAcrossPaths) {
    // Ann is on Path A, Bob on Path B and Cat on Random. Ann's new 150 makes her newest, and Bob's
    // lower Path B score keeps his old place, giving Ann, Cat, Bob.
    Submit(Player("RA", "Ann", 100));
    Submit(Player("RB", "Bob", 0, 0, 200));
    Submit(Player("RC", "Cat", 0, 0, 0, 300));
    Submit(Player("RA", "Ann", 150));      // a new best: first again
    Submit(Player("RB", "Bob", 0, 0, 10));  // lower on Path B: Bob's stays where it was
    std::string recent = Serve("/api/v1/recent?limit=3").body;
    // 12 is the length of `{"entries":[`.
    EXPECT_EQ(recent.compare(0, 12, "{\"entries\":["), 0);
    EXPECT_TRUE(Has(recent, "{\"board\":1,\"title\":\"Path A\",\"name\":\"Ann\",\"score\":150,\"reached\":\"")) << recent;
    EXPECT_EQ(JsonNames(recent), (std::vector<std::string>{"Ann", "Cat", "Bob"}));
    EXPECT_EQ(JsonNames(Serve("/api/v1/recent?limit=1").body), std::vector<std::string>{"Ann"});
    std::string overview = Serve("/").body;
    // Restricts the search to text from the latest list's id on, so the per-path tables do not
    // supply the positions.
    std::string latest = overview.substr(overview.find("id=\"recent\""));
    size_t ann = latest.find(">Ann<"), cat = latest.find(">Cat<"), bob = latest.find(">Bob<");
    ASSERT_NE(bob, std::string::npos) << latest;
    EXPECT_LT(ann, cat);
    EXPECT_LT(cat, bob);
    EXPECT_TRUE(Has(latest, "<td class=\"path\">Random</td><td class=\"name\">Cat</td><td class=\"num\">300</td>"));
}

TEST_P(WebTest, AnUnreadableDatabaseGives503NotAnEmptyBoard) {
    Submit(Player("DOWN", "Down", 100));
    // Closing the store under the book makes every read fail. Pages must then answer 503, marked
    // no-store, instead of showing empty boards.
    book.store->Close();
    struct Case {
        const char* target;
        bool json;
    } cases[] = {{"/", false}, {"/board/1", false}, {"/api/v1/boards/1", true}, {"/api/v1/recent", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebReply reply = Serve(c.target);
        EXPECT_EQ(reply.status, 503);
        EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
        EXPECT_EQ(reply.contentType, c.json ? "application/json" : "text/html; charset=utf-8");
    }
}

TEST_P(WebTest, PicturesAndStylesComeFromTheGeneratedFolder) {
    // Loads the folder the build generates. Until this call, static routes have nothing to serve.
    ASSERT_TRUE(assets.Load(std::string(QUELLOR_BUILD_DIR) + "/quellor-web")) << assets.error;
    struct Case {
        const char* target;
        const char* type;
        const char* starts;
    } cases[] = {{"/static/glyphs.png", "image/png", "\x89PNG"},
                 {"/static/gem-5.png", "image/png", "\x89PNG"},
                 {"/favicon.ico", "image/png", "\x89PNG"},
                 {"/static/palette.css", "text/css; charset=utf-8", "/*"},
                 {"/static/glyphs.css", "text/css; charset=utf-8", ".px{"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebReply reply = Serve(c.target);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, c.type);
        EXPECT_EQ(reply.body.compare(0, strlen(c.starts), c.starts), 0);
        // Static files use kStaticMaxAge, which differs from the page lifetime kPageMaxAge, and
        // also answer 304 to their own tag.
        EXPECT_EQ(reply.Header("Cache-Control"), "public, max-age=" + std::to_string(kStaticMaxAge));
        EXPECT_EQ(Serve(c.target, reply.Header("ETag")).status, 304);
    }
    // File names match case-sensitively.
    EXPECT_EQ(Serve("/static/glyphs.PNG").status, 404);
    WebAssets missing;
    // A failed Load leaves an error that names the folder.
    EXPECT_FALSE(missing.Load(db.dir + "/no-such-folder"));
    EXPECT_NE(missing.error.find("no-such-folder"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, WebTest, QUELLOR_BACKENDS);

// A database from before the time of each best was kept: it opens, and its
// bests read as "not known" rather than as 1970.
TEST(WebSqliteUpgrade, AnOlderDatabaseGainsTheColumnAndShowsUnknownTimes) {
    // SQLite only. The table is built in the older schema with no best_at column, and the stored
    // name is padded with blanks.
    std::string dir = TempDir();
    std::string path = dir + "/old.db";
    sqlite3* lite = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &lite), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lite,
                           "CREATE TABLE scores(identity TEXT NOT NULL, board INTEGER NOT NULL, name TEXT NOT NULL,"
                           " best INTEGER NOT NULL, latest INTEGER NOT NULL, reached INTEGER NOT NULL,"
                           " updated INTEGER NOT NULL, PRIMARY KEY(identity, board)) WITHOUT ROWID;"
                           "INSERT INTO scores VALUES('OLD', 1, 'Oldtimer    ', 800, 5, 1, 1700000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(lite);

    ScoreBook book;
    ASSERT_TRUE(book.Start(path, false)) << book.error;
    WebAssets assets;
    WebReply api = ServeWeb(WebRequest::Parse("GET", "/api/v1/boards/1"), book, assets);
    // The padding is trimmed, and the missing time reads as null.
    EXPECT_EQ(api.body,
              "{\"board\":1,\"title\":\"Path A\",\"total\":1,\"offset\":0,\"entries\":"
              "[{\"rank\":1,\"name\":\"Oldtimer\",\"score\":800,\"reached\":null}]}\n");
    std::string payload;
    ScoreRecord raised = Player("OLD", "Oldtimer", 900);
    ASSERT_TRUE(book.Submit(raised, payload)) << payload;
    api = ServeWeb(WebRequest::Parse("GET", "/api/v1/boards/1"), book, assets);
    // After a raise the best gets a real time, so reached becomes a string instead of null.
    EXPECT_TRUE(Has(api.body, "\"score\":900,\"reached\":\"2")) << api.body;
    book.Stop();
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Empty pieces between ampersands are skipped, and a key without "=" gets an empty value. "+" and
// %20 both decode to a space in the query, percent escapes in the path are decoded too, and a
// fragment is dropped. A repeated key or a broken escape clears queryOk.
TEST(WebRequestParse, SplitsThePathAndDecodesTheQuery) {
    struct Case {
        const char* target;
        const char* path;
        bool ok;
        std::map<std::string, std::string> query;
    } cases[] = {
        {"/", "/", true, {}},
        {"/board/1?page=2", "/board/1", true, {{"page", "2"}}},
        {"/board/%31?page=%32", "/board/1", true, {{"page", "2"}}},
        {"/x?a=1&&b=&c", "/x", true, {{"a", "1"}, {"b", ""}, {"c", ""}}},
        {"/x?a=b+c%20d", "/x", true, {{"a", "b c d"}}},
        {"/x?a=1#frag", "/x", true, {{"a", "1"}}},
        {"/x?a=1&a=2", "/x", false, {{"a", "1"}}},
        {"/x?a=%4", "/x", false, {}},
        {"/x?a=%g1", "/x", false, {}},
        {"/x%zz", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        WebRequest req = WebRequest::Parse("GET", c.target);
        EXPECT_EQ(req.queryOk, c.ok);
        // When the path itself fails to decode, no path is expected and it is not checked.
        if (c.ok || !std::string(c.path).empty()) { EXPECT_EQ(req.path, c.path); }
        if (c.ok) { EXPECT_EQ(req.query, c.query); }
    }
}

TEST(WebText, EscapingAndTimes) {
    struct Case {
        std::string in, html, json;
    } cases[] = {
        {"Plain name", "Plain name", "Plain name"},
        {"<a href=\"x\">'&'</a>", "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;",
         "\\u003ca href=\\\"x\\\"\\u003e'\\u0026'\\u003c/a\\u003e"},
        {"back\\slash\n\t\r", "back\\slash\n\t\r", "back\\\\slash\\n\\t\\r"},
        {std::string("nul\0x\x1f\x7f", 7), std::string("nul\0x\x1f\x7f", 7), "nul\\u0000x\\u001f\\u007f"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\\u00c3\\u00a9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlEscape(c.in), c.html);
        EXPECT_EQ(JsonEscape(c.in), c.json);
    }
    EXPECT_EQ(ShownName("Ann         "), "Ann");
    // Only trailing blanks are removed; a leading blank stays, and a name of only blanks becomes
    // empty.
    EXPECT_EQ(ShownName(" A B "), " A B");
    EXPECT_EQ(ShownName("            "), "");
    // Zero gives an empty string, which the pages and the API read as an unknown time.
    EXPECT_EQ(IsoUtc(0), "");
    EXPECT_EQ(IsoUtc(1781318437), "2026-06-13T02:40:37Z");
    EXPECT_EQ(IsoUtc(951782400), "2000-02-29T00:00:00Z");
}
