// The in-memory top places against what the database ranks, over both stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ScoreBook.h"
#include "ServerHelpers.h"
#include "PgStore.h"
#include "SqliteStore.h"

// The places the server keeps in memory must always be the ones the
// database would rank: random submissions from a small crowd (raised and
// lowered bests, unplayed boards, renames), from several threads at once so
// that batches form, then a full ranking query compared with what is kept.
class ScoreBookOver : public ::testing::TestWithParam<Backend> {};

TEST_P(ScoreBookOver, KeptPlacesMatchTheDatabaseRanking) {
    TestDb db;
    QUELLOR_OPEN_DB(db, GetParam());
    ScoreBook book;
    ASSERT_TRUE(book.Start(db.where)) << book.error;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&book, t] {
            std::mt19937 rng(100 + t);
            for (int i = 0; i < 150; ++i) {
                int who = (int)(rng() % 30);
                ScoreRecord r = Player("P" + std::to_string(who), "Name" + std::to_string(rng() % 3), 0);
                for (int b = 1; b <= kBoards; ++b) {
                    // Few distinct scores, so that ties are common.
                    r.best[b] = rng() % 4 == 0 ? 0 : (long long)(rng() % 12) * 100;
                    r.latest[b] = r.best[b] ? 1 : 0;
                }
                std::string payload;
                ASSERT_TRUE(book.Submit(r, payload)) << payload;
            }
        });
    for (auto& t : threads) t.join();

    auto check = MakeStore(db.where, StoreOptions());
    ASSERT_TRUE(check->Open(db.where)) << check->error;
    auto kept = book.Current();
    for (int b = 1; b <= kBoards; ++b) {
        std::vector<ScoreRow> ranked;
        ASSERT_TRUE(check->Top(b, kTopKept, ranked));
        ASSERT_EQ(kept->top[b].size(), ranked.size()) << "board " << b;
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(kept->top[b][i].identity, ranked[i].identity) << "board " << b << " place " << i;
            EXPECT_EQ(kept->top[b][i].name, ranked[i].name) << "board " << b << " place " << i;
            EXPECT_EQ(kept->top[b][i].best, ranked[i].best) << "board " << b << " place " << i;
        }
    }
    check->Close();
    book.Stop();
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreBookOver, QUELLOR_BACKENDS);

// Databases left by earlier servers: the first layout, one that has the
// bans but not the times of bests, and one that has the times but not the
// bans (the last two were made by servers that both called their step "2").
// Each opens, keeps its rows, and then takes times, bans and the pages'
// reads like a new one.
namespace {

// The scores table of the first layout, as both stores made it.
const char kFirstSqlite[] =
    "CREATE TABLE scores(identity TEXT NOT NULL, board INTEGER NOT NULL, name TEXT NOT NULL,"
    " best INTEGER NOT NULL, latest INTEGER NOT NULL, reached INTEGER NOT NULL, updated INTEGER NOT NULL,"
    " PRIMARY KEY(identity, board)) WITHOUT ROWID;";
const char kFirstPg[] =
    "CREATE TABLE scores(identity text NOT NULL, board integer NOT NULL, name text NOT NULL,"
    " best bigint NOT NULL, latest bigint NOT NULL, reached bigint NOT NULL, updated bigint NOT NULL,"
    " PRIMARY KEY(identity, board));"
    "CREATE INDEX scores_ranking ON scores(board, best DESC, reached) WHERE best > 0;"
    "CREATE SEQUENCE scores_reached START 2;"
    "CREATE FUNCTION quellor_lock_players(keys integer[]) RETURNS void LANGUAGE plpgsql AS $$"
    " DECLARE k integer;"
    " BEGIN FOREACH k IN ARRAY keys LOOP PERFORM pg_advisory_xact_lock(558, k); END LOOP; END $$;"
    "CREATE TABLE quellor_schema(version integer NOT NULL);"
    "INSERT INTO quellor_schema VALUES(1);";
const char kBansSqlite[] =
    "CREATE TABLE bans(identity TEXT PRIMARY KEY, since INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE moderation(version INTEGER NOT NULL); INSERT INTO moderation VALUES(0);";
const char kBansPg[] =
    "CREATE TABLE bans(identity text PRIMARY KEY, since bigint NOT NULL);"
    "CREATE TABLE moderation(version bigint NOT NULL); INSERT INTO moderation VALUES(0);"
    "INSERT INTO quellor_schema VALUES(2);";
const char kTimesSqlite[] =
    "ALTER TABLE scores ADD COLUMN best_at INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX scores_ranking ON scores(board, best DESC, reached) WHERE best > 0;"
    "CREATE INDEX scores_recent ON scores(reached) WHERE best > 0;";
const char kTimesPg[] =
    "ALTER TABLE scores ADD COLUMN best_at bigint NOT NULL DEFAULT 0;"
    "CREATE INDEX scores_recent ON scores(reached) WHERE best > 0;"
    "INSERT INTO quellor_schema VALUES(2);";
const char kOldRow[] = "INSERT INTO scores(identity, board, name, best, latest, reached, updated)"
                       " VALUES('OLD', 1, 'Old Timer   ', 700, 700, 1, 1000);";

bool ExecSqlite(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

class OlderScoreDatabase : public ::testing::TestWithParam<Backend> {};

TEST_P(OlderScoreDatabase, EveryEarlierLayoutOpensWhole) {
    const bool pg = GetParam() == Backend::PostgreSQL;
    struct Layout {
        const char* name;
        std::string sqlite, postgres;
    } layouts[] = {
        {"first", std::string(kFirstSqlite) + kOldRow, std::string(kFirstPg) + kOldRow},
        {"bans without times", std::string(kFirstSqlite) + kBansSqlite + kOldRow,
         std::string(kFirstPg) + kBansPg + kOldRow},
        {"times without bans", std::string(kFirstSqlite) + kTimesSqlite + kOldRow,
         std::string(kFirstPg) + kTimesPg + kOldRow},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        TestDb db;
        QUELLOR_OPEN_DB(db, GetParam());
        ASSERT_TRUE(pg ? db.Number(l.postgres) == 0 : ExecSqlite(db.where, l.sqlite));
        for (int pass = 0; pass < 2; ++pass) {  // and once more, already brought up to date
            auto store = MakeStore(db.where, StoreOptions());
            ASSERT_TRUE(store->Open(db.where)) << store->error;
            if (pg) {
                EXPECT_EQ(db.Number("SELECT COUNT(*) FROM quellor_schema"), PgStore::SchemaVersion());
            }
            std::vector<ScoreRow> rows;
            long long total = 0;
            ASSERT_TRUE(store->Board(1, 0, 10, rows, total)) << store->error;
            ASSERT_EQ(total, 1 + pass);
            EXPECT_EQ(rows.back().identity, "OLD");
            EXPECT_EQ(rows.back().bestAt, 0);  // stored before times were kept
            if (pass == 1) {
                EXPECT_EQ(rows[0].identity, "NEW");
                EXPECT_EQ(rows[0].bestAt, 5000);
                break;
            }
            ScoreRecord fresh = Player("NEW", "Newcomer", 800);
            ASSERT_TRUE(store->Write({&fresh}, 5000, nullptr)) << store->error;
            ASSERT_TRUE(store->Recent(5, rows)) << store->error;
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0].identity, "NEW");
            long long removed = 0, version = store->ModerationVersion();
            ASSERT_TRUE(store->Ban("GONE", 5000, removed)) << store->error;
            EXPECT_GT(store->ModerationVersion(), version);
            std::vector<std::string> banned;
            ASSERT_TRUE(store->Banned(banned));
            EXPECT_EQ(banned, std::vector<std::string>{"GONE"});
            store->Close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, OlderScoreDatabase, QUELLOR_BACKENDS);

TEST(ScoreBook, AnUnwritableDatabaseRefusesTheSubmission) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ScoreBook book;
    ASSERT_TRUE(book.Start(db)) << book.error;
    // Another connection holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string payload;
    EXPECT_FALSE(book.Submit(Player("LOCKED", "Locked", 5), payload));
    EXPECT_FALSE(payload.empty());  // the reason, for the log
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(book.Submit(Player("FREE", "Free", 5), payload));
    EXPECT_EQ(DbNumber(db, "SELECT COUNT(*) FROM scores WHERE identity='LOCKED'"), 0);
    book.Stop();
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The log is copied back into the database while the server runs, not only
// at close: the database file itself grows with the submissions.
TEST(ScoreBook, WriteAheadLogIsCopiedBackInTheBackground) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ScoreBook book;
    ASSERT_TRUE(book.Start(db, false)) << book.error;  // normal syncs: quicker, same copying
    auto fileSize = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1LL;
    };
    long long before = fileSize(db);
    std::string payload;
    // Few enough commits that the writer's own copying (at 1000 logged pages
    // by default) would not have started yet.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(book.Submit(Player("W" + std::to_string(i) + "X", "Walker", 10 + i, 1, 5, 6), payload));
    long long after = before;
    for (int i = 0; i < 100 && after < before + 32768; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = fileSize(db);
    }
    EXPECT_GE(after, before + 32768) << "before " << before << " after " << after;
    book.Stop();
    EXPECT_EQ(DbNumber(db, "SELECT COUNT(*) FROM scores"), 900);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// ---- PostgreSQL only ----

// Servers starting together on an empty database: every one of them comes
// up, and the schema is made once.
TEST(PgStore, SchemaIsMadeOnceWhenServersStartTogether) {
    TestDb db;
    QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
    std::vector<std::unique_ptr<PgStore>> stores;
    for (int i = 0; i < 4; ++i) stores.push_back(std::make_unique<PgStore>());
    std::vector<std::thread> threads;
    std::atomic<int> opened{0};
    for (auto& s : stores) threads.emplace_back([&s, &db, &opened] { opened += s->Open(db.where); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(opened, 4) << stores[0]->error;
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM quellor_schema"), PgStore::SchemaVersion());
    // Opening again changes nothing and keeps the rows.
    ScoreRecord r = Player("KEEP", "Keeper", 42);
    ASSERT_TRUE(stores[0]->Write({&r}, 1, nullptr)) << stores[0]->error;
    for (auto& s : stores) s->Close();
    PgStore again;
    ASSERT_TRUE(again.Open(db.where)) << again.error;
    EXPECT_EQ(again.CountRows(), 1);
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM quellor_schema"), PgStore::SchemaVersion());
}

TEST(PgStore, RefusesADatabaseFromANewerServer) {
    TestDb db;
    QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
    PgStore first;
    ASSERT_TRUE(first.Open(db.where)) << first.error;
    first.Close();
    db.Number("INSERT INTO quellor_schema VALUES(99)");
    PgStore older;
    EXPECT_FALSE(older.Open(db.where));
    EXPECT_NE(older.error.find("newer"), std::string::npos) << older.error;
}

// One batch holding the same player several times, lower after higher:
// the best stays the highest, the name and latest are the last ones, and
// equal bests keep the place of who reached them first.
TEST(PgStore, ABatchAppliesItsRecordsInOrder) {
    TestDb db;
    QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
    PgStore store;
    ASSERT_TRUE(store.Open(db.where)) << store.error;
    ScoreRecord first = Player("SAME", "First", 900, 900);
    ScoreRecord lower = Player("SAME", "Second", 300, 300);
    ScoreRecord tie = Player("TIE", "Tie", 900, 5);
    ScoreRecord renamed = Player("SAME", "Third", 0, 0, 0, 0);
    ASSERT_TRUE(store.Write({&first, &lower, &tie, &renamed}, 7, nullptr)) << store.error;
    EXPECT_EQ(db.Number("SELECT best FROM scores WHERE identity = 'SAME' AND board = 1"), 900);
    EXPECT_EQ(db.Number("SELECT latest FROM scores WHERE identity = 'SAME' AND board = 1"), 300);
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM scores WHERE identity = 'SAME' AND name = 'Third       '"), 1);
    std::vector<ScoreRow> top;
    ASSERT_TRUE(store.Top(1, 5, top));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].identity, "SAME");
    EXPECT_EQ(top[1].identity, "TIE");
}

// The database refuses connections for a while (restarted, or the
// connections cut): submissions then are refused, not answered, and the
// server recovers by itself once the database is back.
TEST(PgStore, ALostDatabaseRefusesSubmissionsUntilItIsBack) {
    TestDb db;
    QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
    ScoreBook book;
    ASSERT_TRUE(book.Start(db.where)) << book.error;
    std::string payload;
    ASSERT_TRUE(book.Submit(Player("BEFORE", "Before", 5), payload)) << payload;
    ASSERT_EQ(PgNumber(db.admin, "ALTER DATABASE " + db.name + " ALLOW_CONNECTIONS false"), 0);
    ASSERT_GE(PgNumber(db.admin, "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                 " WHERE datname = '" + db.name + "'"),
              1);
    EXPECT_FALSE(book.Submit(Player("DURING", "During", 6), payload));
    EXPECT_FALSE(payload.empty());  // the reason, for the log
    ASSERT_EQ(PgNumber(db.admin, "ALTER DATABASE " + db.name + " ALLOW_CONNECTIONS true"), 0);
    EXPECT_TRUE(book.Submit(Player("AFTER", "After", 7), payload)) << payload;
    EXPECT_EQ(Field(payload, 3), "After       ");
    book.Stop();
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM scores WHERE identity = 'DURING'"), 0);
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM scores"), 2);
}

// A database that takes the lock and never lets go: the submission is
// refused after the statement time-out instead of holding the server.
TEST(PgStore, ADatabaseThatStopsAnsweringRefusesInsteadOfHanging) {
    TestDb db;
    QUELLOR_OPEN_DB(db, Backend::PostgreSQL);
    ScoreBook book;
    ASSERT_TRUE(book.Start(db.where)) << book.error;
    PGconn* other = PQconnectdb(db.where.c_str());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    PGresult* locked = PQexec(other, "LOCK TABLE scores IN ACCESS EXCLUSIVE MODE");
    ASSERT_EQ(PQresultStatus(locked), PGRES_COMMAND_OK);
    PQclear(locked);
    std::string payload;
    EXPECT_FALSE(book.Submit(Player("STUCK", "Stuck", 5), payload));  // returns at all
    EXPECT_NE(payload.find("statement timeout"), std::string::npos) << payload;
    PQclear(PQexec(other, "ROLLBACK"));
    PQfinish(other);
    EXPECT_TRUE(book.Submit(Player("FREED", "Freed", 6), payload)) << payload;
    book.Stop();
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM scores WHERE identity = 'STUCK'"), 0);
}

// Both stores, fed the same batches, end with the same table and the same
// ranking: random batches from a small crowd, with the same player several
// times in a batch, lowered and raised bests, unplayed boards, renames and
// many ties.
TEST(PgStore, StoresExactlyWhatSqliteStores) {
    TestDb lite, pg;
    QUELLOR_OPEN_DB(lite, Backend::SQLite);
    QUELLOR_OPEN_DB(pg, Backend::PostgreSQL);
    SqliteStore a;
    PgStore b;
    ASSERT_TRUE(a.Open(lite.where)) << a.error;
    ASSERT_TRUE(b.Open(pg.where)) << b.error;
    std::mt19937 rng(5580);
    for (int round = 0; round < 120; ++round) {
        std::vector<ScoreRecord> recs(1 + rng() % 12);
        for (ScoreRecord& r : recs) {
            r = Player("P" + std::to_string(rng() % 15), "Name" + std::to_string(rng() % 3), 0);
            for (int k = 1; k <= kBoards; ++k) {
                bool played = rng() % 3 != 0;
                r.best[k] = played ? (long long)(rng() % 6) * 100 : 0;
                r.latest[k] = played ? 1 + (long long)(rng() % 50) : 0;
            }
        }
        std::vector<const ScoreRecord*> batch;
        for (const ScoreRecord& r : recs) batch.push_back(&r);
        ASSERT_TRUE(a.Write(batch, 1000 + round, nullptr)) << a.error;
        ASSERT_TRUE(b.Write(batch, 1000 + round, nullptr)) << b.error;
    }
    std::vector<std::string> table = lite.Table();
    ASSERT_GT(table.size(), 20u);
    EXPECT_EQ(pg.Table(), table);
    for (int k = 1; k <= kBoards; ++k) {
        std::vector<ScoreRow> ra, rb;
        ASSERT_TRUE(a.Top(k, 50, ra));
        ASSERT_TRUE(b.Top(k, 50, rb));
        std::string oa, ob;
        for (const ScoreRow& r : ra) oa += r.identity + ":" + std::to_string(r.best) + " ";
        for (const ScoreRow& r : rb) ob += r.identity + ":" + std::to_string(r.best) + " ";
        EXPECT_EQ(ob, oa) << "board " << k;
    }
}

// A shared store that only counts how often the places are read.
class CountingStore : public ScoreStore {
public:
    std::atomic<int> reads{0};
    bool Open(const std::string&) override { return true; }
    bool IsOpen() const override { return true; }
    bool Write(const std::vector<const ScoreRecord*>&, long long, long long*) override { return true; }
    bool Top(int, int, std::vector<ScoreRow>& rows) override {
        rows.clear();
        return true;
    }
    bool TopAll(int, std::vector<ScoreRow> (&rows)[kBoards + 1]) override {
        ++reads;
        for (auto& r : rows) r.clear();
        return true;
    }
    long long CountRows() override { return 0; }
    long long CountPlayers() override { return 0; }
    void Close() override {}
    bool Shared() const override { return true; }
};

// The page of a shared database is read again at most once a second, so a
// flood of page views does not crowd the submissions out of the
// connections.
TEST(ScoreBook, PagesOfASharedDatabaseReadItAtMostOnceASecond) {
    auto owned = std::make_unique<CountingStore>();
    CountingStore* counting = owned.get();
    ScoreBook book;
    ASSERT_TRUE(book.Start(std::move(owned)));
    EXPECT_EQ(counting->reads, 1);  // at start
    for (int i = 0; i < 100; ++i) ASSERT_NE(book.Current(), nullptr);
    EXPECT_EQ(counting->reads, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (int i = 0; i < 100; ++i) ASSERT_NE(book.Current(), nullptr);
    EXPECT_EQ(counting->reads, 2);
    // A batch reads them with its write, which counts as fresh too.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::string payload;
    ASSERT_TRUE(book.Submit(Player("ONE", "One", 5), payload));
    EXPECT_EQ(counting->reads, 3);
    for (int i = 0; i < 100; ++i) ASSERT_NE(book.Current(), nullptr);
    EXPECT_EQ(counting->reads, 3);
    book.Stop();
}
