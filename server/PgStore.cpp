// The PostgreSQL store: schema and migrations, batches under player locks, the board reads and moderation.
#include "PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Held while the schema is checked and brought up to date, so that servers
// starting together migrate one after the other. Any fixed number will do;
// this one spells QUELLOR.
const long long kMigrationLock = 0x5155454c4c4f52LL;

// Each entry brings the schema one version further. Entries are never
// changed once released: a new need gets a new entry.
const char* const kMigrations[] = {
    // 1: the table, the ranking index and the order in which bests are
    // reached (shared by every server, unlike a counter in memory).
    "CREATE TABLE scores("
    " identity text NOT NULL,"
    " board integer NOT NULL,"
    " name text NOT NULL,"
    " best bigint NOT NULL,"
    " latest bigint NOT NULL,"
    " reached bigint NOT NULL,"
    " updated bigint NOT NULL,"
    " PRIMARY KEY(identity, board));"
    "CREATE INDEX scores_ranking ON scores(board, best DESC, reached) WHERE best > 0;"
    "CREATE SEQUENCE scores_reached;"
    // Takes the given player locks in the order given (the caller sorts
    // them), in one round trip. The game's number as the first of the two
    // keys keeps them apart from any other locks taken in the database.
    "CREATE FUNCTION quellor_lock_players(keys integer[]) RETURNS void LANGUAGE plpgsql AS $$"
    " DECLARE k integer;"
    " BEGIN FOREACH k IN ARRAY keys LOOP PERFORM pg_advisory_xact_lock(558, k); END LOOP; END $$;",
    // 2: players refused for good, and a number that rises with every
    // change to them so that running servers read them again.
    "CREATE TABLE bans(identity text PRIMARY KEY, since bigint NOT NULL);"
    "CREATE TABLE moderation(version bigint NOT NULL);"
    "INSERT INTO moderation(version) VALUES(0);",
    // 3: when each best was reached (0: before this was kept), and the
    // order of the latest bests for the public pages. Two lines of
    // development both numbered their step "2" before they met: a database
    // may be at 2 with the bans and without the times, or the other way
    // round. Every statement here is a no-op for what is already there, so
    // either comes out whole.
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS best_at bigint NOT NULL DEFAULT 0;"
    "CREATE INDEX IF NOT EXISTS scores_recent ON scores(reached) WHERE best > 0;"
    "CREATE TABLE IF NOT EXISTS bans(identity text PRIMARY KEY, since bigint NOT NULL);"
    "CREATE TABLE IF NOT EXISTS moderation(version bigint NOT NULL);"
    "INSERT INTO moderation(version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM moderation);",
};
const int kVersions = (int)(sizeof kMigrations / sizeof kMigrations[0]);

// A whole batch in one statement: the arrays hold one row per player and
// board (the batch is merged first, see Merged), in the order the bests
// were reached, and each row draws its number from the sequence in that
// order. Every expression on the right reads the row as it was before the
// update, so "reached" moves only together with a raised best.
const char kUpsert[] =
    "INSERT INTO scores AS s (identity, board, name, best, latest, reached, updated, best_at)"
    " SELECT u.identity, u.board, u.name, u.best, u.latest, nextval('scores_reached'), $6::bigint,"
    "  CASE WHEN u.best > 0 THEN $6::bigint ELSE 0 END"
    " FROM unnest($1::text[], $2::integer[], $3::text[], $4::bigint[], $5::bigint[])"
    "  AS u(identity, board, name, best, latest)"
    " WHERE NOT EXISTS (SELECT 1 FROM bans WHERE bans.identity = u.identity)"
    " ON CONFLICT(identity, board) DO UPDATE SET"
    " name = excluded.name, latest = excluded.latest, updated = excluded.updated,"
    " reached = CASE WHEN excluded.best > s.best THEN excluded.reached ELSE s.reached END,"
    " best_at = CASE WHEN excluded.best > s.best THEN excluded.best_at ELSE s.best_at END,"
    " best = GREATEST(s.best, excluded.best)";

// Rows of boards a batch did not play still take the player's new name.
const char kRename[] =
    "UPDATE scores SET name = v.name FROM unnest($1::text[], $2::text[]) AS v(identity, name)"
    " WHERE scores.identity = v.identity AND scores.name <> v.name";

const char kLock[] = "SELECT quellor_lock_players($1::integer[])";

// The players of a batch that are banned. Runs after the batch holds its
// player locks, which a ban takes too: a ban either committed before (and
// every statement after the lock sees it) or waits for the batch to commit
// (and then removes what it wrote).
const char kBannedOf[] = "SELECT identity FROM bans WHERE identity = ANY($1::text[])";

const char kTop[] =
    "SELECT $1::integer, identity, name, best, reached, updated, best_at FROM scores"
    " WHERE board = $1 AND best > 0 ORDER BY best DESC, reached LIMIT $2";

// The count and the page in one statement (one snapshot); a page past the
// end still brings the count, in a row without a player.
const char kBoardPage[] =
    "SELECT $1::integer, t.identity, t.name, t.best, t.reached, t.updated, t.best_at, c.total"
    " FROM (SELECT COUNT(*) AS total FROM scores WHERE board = $1 AND best > 0) AS c"
    " LEFT JOIN LATERAL (SELECT identity, name, best, reached, updated, best_at FROM scores"
    "  WHERE board = $1 AND best > 0 ORDER BY best DESC, reached OFFSET $2 LIMIT $3) AS t ON true"
    " ORDER BY t.best DESC, t.reached";

// The place of the best-placed player of that name: those ranked above it,
// plus one. No row when nobody has the name.
const char kFind[] =
    "SELECT (SELECT COUNT(*) FROM scores s WHERE s.board = $1 AND s.best > 0 AND"
    "  (s.best > t.best OR (s.best = t.best AND s.reached < t.reached))) + 1"
    " FROM (SELECT best, reached FROM scores WHERE board = $1 AND best > 0"
    "  AND lower(rtrim(name)) = lower($2) ORDER BY best DESC, reached LIMIT 1) AS t";

const char kRecent[] =
    "SELECT board, identity, name, best, reached, updated, best_at FROM scores"
    " WHERE best > 0 ORDER BY reached DESC LIMIT $1";

// The top of every board in one statement, each through the ranking index.
const char kTopAll[] =
    "SELECT b.board, t.identity, t.name, t.best, t.reached, t.updated, t.best_at"
    " FROM generate_series(1, $2::integer) AS b(board) CROSS JOIN LATERAL"
    " (SELECT identity, name, best, reached, updated, best_at FROM scores"
    "  WHERE scores.board = b.board AND best > 0 ORDER BY best DESC, reached LIMIT $1) AS t"
    " ORDER BY b.board, t.best DESC, t.reached";

std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Runs text that takes no parameters (the schema and transaction control).
bool Exec(PGconn* conn, const char* sql, std::string& why) {
    PGresult* res = PQexec(conn, sql);
    ExecStatusType st = PQresultStatus(res);
    bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) why = Trimmed(PQerrorMessage(conn));
    PQclear(res);
    return ok;
}

// An array parameter in PostgreSQL's text form, every element quoted.
class ArrayText {
public:
    std::string text = "{";
    void Add(const std::string& value) {
        if (text.size() > 1) text += ',';
        text += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    const char* Done() {
        text += '}';
        return text.c_str();
    }
};

// A batch as the rows it leaves behind, so that one statement can store it
// (a statement may touch each row only once). Per player the last name
// wins on every board; per board the best is the highest of the batch and
// the latest the last played. Rows come in the order their bests were
// first reached within the batch, which orders ties as storing the records
// one by one would.
class Merged {
public:
    class Row {
    public:
        const std::string* identity;
        int board;
        long long best, latest;
        size_t reachedAt;  // the record that first reached this best
    };
    std::vector<Row> rows;
    std::vector<std::pair<const std::string*, const std::string*>> names;  // identity, last name

    explicit Merged(const std::vector<const ScoreRecord*>& batch) {
        std::map<std::pair<std::string, int>, size_t> rowOf;
        std::map<std::string, size_t> nameOf;
        for (size_t i = 0; i < batch.size(); ++i) {
            const ScoreRecord& rec = *batch[i];
            auto seen = nameOf.emplace(rec.identity, names.size());
            if (seen.second)
                names.emplace_back(&rec.identity, &rec.name);
            else
                names[seen.first->second].second = &rec.name;
            for (int b = 1; b <= kBoards; ++b) {
                if (rec.best[b] == 0 && rec.latest[b] == 0) continue;
                auto at = rowOf.emplace(std::make_pair(rec.identity, b), rows.size());
                if (at.second) {
                    rows.push_back(Row{&rec.identity, b, rec.best[b], rec.latest[b], i});
                    continue;
                }
                Row& row = rows[at.first->second];
                if (rec.best[b] > row.best) {
                    row.best = rec.best[b];
                    row.reachedAt = i;
                }
                row.latest = rec.latest[b];
            }
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& x, const Row& y) { return x.reachedAt < y.reachedAt; });
    }
};

// Spreads identities over the player locks; equal identities always meet.
int PlayerKey(const std::string& identity) {
    uint32_t h = 2166136261u;
    for (unsigned char c : identity) h = (h ^ c) * 16777619u;
    return (int)(int32_t)h;
}

// Row i of a result whose columns are board, identity, name, best,
// reached, updated, best_at (the row statements all start so).
ScoreRow RowAt(PGresult* res, int i) {
    ScoreRow r;
    r.board = std::atoi(PQgetvalue(res, i, 0));
    r.identity = PQgetvalue(res, i, 1);
    r.name = PQgetvalue(res, i, 2);
    r.best = std::atoll(PQgetvalue(res, i, 3));
    r.reached = std::atoll(PQgetvalue(res, i, 4));
    r.updated = std::atoll(PQgetvalue(res, i, 5));
    r.bestAt = std::atoll(PQgetvalue(res, i, 6));
    return r;
}

bool ReadRows(PGresult* res, std::vector<ScoreRow> (&rows)[kBoards + 1]) {
    for (int i = 0; i < PQntuples(res); ++i) {
        ScoreRow r = RowAt(res, i);
        if (r.board < 1 || r.board > kBoards) return false;
        rows[r.board].push_back(r);
    }
    return true;
}

}  // namespace

int PgStore::SchemaVersion() { return kVersions; }

// The URL, with defaults for what it does not say: a connection attempt
// gives up after 10 s instead of the system's minutes-long TCP time-out.
static PGconn* ConnectTo(const std::string& url) {
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "quellor-scores", url.c_str(), nullptr};
    return PQconnectdbParams(keys, values, 1);  // the URL's own settings win
}

PGconn* PgStore::Connect(std::string& why) {
    PGconn* conn = ConnectTo(url_);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        why = conn ? Trimmed(PQerrorMessage(conn)) : "out of memory";
        PQfinish(conn);
        return nullptr;
    }
    // Notices (such as "already exists") are not this server's business.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    bool ok = Exec(conn, fullSync ? "SET synchronous_commit = on" : "SET synchronous_commit = off", why) &&
              // A database that stops answering makes submissions fail
              // (503) instead of holding every submitter for ever.
              Exec(conn, "SET statement_timeout = '10s'", why) &&
              // Every statement here has an index to go through. A new
              // table that grew faster than its statistics were gathered
              // would otherwise have the planner join a batch against a
              // scan of the whole table.
              Exec(conn, "SET enable_seqscan = off; SET enable_hashjoin = off; SET enable_mergejoin = off", why);
    struct Statement {
        const char* name;
        const char* sql;
        int params;
    } statements[] = {{"upsert", kUpsert, 6}, {"rename", kRename, 2}, {"lock", kLock, 1},
                      {"top", kTop, 2},       {"top_all", kTopAll, 2}, {"board_page", kBoardPage, 3},
                      {"recent", kRecent, 1}, {"find", kFind, 2},      {"banned_of", kBannedOf, 1}};
    for (const Statement& s : statements) {
        if (!ok) break;
        PGresult* res = PQprepare(conn, s.name, s.sql, s.params, nullptr);
        ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) why = Trimmed(PQerrorMessage(conn));
        PQclear(res);
    }
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

PGconn* PgStore::Acquire(std::string& why) {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        if (!opened_) {
            why = "database not open";
            return nullptr;
        }
        if (!idle_.empty()) {
            PGconn* conn = idle_.back();
            idle_.pop_back();
            return conn;
        }
        if (open_ < poolSize) break;
        freed_.wait(lock);
    }
    ++open_;
    lock.unlock();
    PGconn* conn = Connect(why);
    if (!conn) {
        lock.lock();
        --open_;
        freed_.notify_one();
    }
    return conn;
}

void PgStore::Release(PGconn* conn) {
    if (!conn) return;
    std::unique_lock<std::mutex> lock(mu_);
    // Only a connection in a clean state goes back: open, outside any
    // transaction, and out of pipeline mode (which a broken exchange can
    // leave half read).
    if (opened_ && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE &&
        PQpipelineStatus(conn) == PQ_PIPELINE_OFF) {
        idle_.push_back(conn);
    } else {
        --open_;
        lock.unlock();
        PQfinish(conn);
        lock.lock();
    }
    freed_.notify_one();
}

bool PgStore::Migrate(PGconn* conn, std::string& why) {
    // One transaction: the lock, the check and every step commit together,
    // and a failed step leaves the schema as it was.
    if (!Exec(conn, "BEGIN", why)) return false;
    char lockSql[96];
    std::snprintf(lockSql, sizeof lockSql, "SELECT pg_advisory_xact_lock(%lld)", kMigrationLock);
    bool ok = Exec(conn, lockSql, why) &&
              Exec(conn, "CREATE TABLE IF NOT EXISTS quellor_schema(version integer NOT NULL)", why);
    int have = 0;
    if (ok) {
        PGresult* res = PQexec(conn, "SELECT COALESCE(MAX(version), 0) FROM quellor_schema");
        ok = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
        if (ok)
            have = std::atoi(PQgetvalue(res, 0, 0));
        else
            why = Trimmed(PQerrorMessage(conn));
        PQclear(res);
    }
    if (ok && have > kVersions) {
        why = "the database has schema version " + std::to_string(have) + ", newer than this server's " +
              std::to_string(kVersions);
        ok = false;
    }
    for (int v = have + 1; ok && v <= kVersions; ++v) {
        std::string record = "INSERT INTO quellor_schema(version) VALUES(" + std::to_string(v) + ")";
        ok = Exec(conn, kMigrations[v - 1], why) && Exec(conn, record.c_str(), why);
        if (!ok) why = "schema step " + std::to_string(v) + ": " + why;
    }
    std::string ignored;
    if (ok) return Exec(conn, "COMMIT", why);
    Exec(conn, "ROLLBACK", ignored);
    return false;
}

bool PgStore::Open(const std::string& url) {
    Close();
    url_ = url;
    {
        std::lock_guard<std::mutex> lock(mu_);
        opened_ = true;
        open_ = 0;
    }
    if (poolSize < 1) poolSize = 1;
    // The schema first, on a plain connection: the statements that each
    // pooled connection prepares need the table.
    PGconn* conn = ConnectTo(url_);
    std::string why;
    bool ok = conn && PQstatus(conn) == CONNECTION_OK;
    if (!ok) why = conn ? Trimmed(PQerrorMessage(conn)) : "out of memory";
    if (ok) PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    ok = ok && Migrate(conn, why);
    PQfinish(conn);
    if (ok) {
        // One connection ready for the first batch; proves the statements.
        PGconn* first = Acquire(why);
        ok = first != nullptr;
        Release(first);
    }
    if (!ok) {
        error = why;
        Close();
        return false;
    }
    return true;
}

bool PgStore::IsOpen() const {
    std::lock_guard<std::mutex> lock(mu_);
    return opened_;
}

bool PgStore::WriteOnce(PGconn* conn, const std::vector<const ScoreRecord*>& batch, long long now, int rankCount,
                        std::vector<ScoreRow> (*rows)[kBoards + 1], bool& ranked, std::string& why, bool& retry) {
    retry = false;
    ranked = false;
    refused.clear();
    std::vector<int> keys;
    for (const ScoreRecord* rec : batch) keys.push_back(PlayerKey(rec->identity));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string keyArray = "{";
    for (size_t i = 0; i < keys.size(); ++i) keyArray += (i ? "," : "") + std::to_string(keys[i]);
    keyArray += "}";

    // The whole batch travels in one pipeline: the server runs the
    // statements back to back and the batch costs one round trip.
    if (!PQenterPipelineMode(conn)) {
        why = Trimmed(PQerrorMessage(conn));
        retry = PQstatus(conn) != CONNECTION_OK;
        return false;
    }
    int sent = 0;
    bool queued = true;
    auto send = [&](const char* name, int n, const char* const* values) {
        if (!queued) return;
        queued = name ? PQsendQueryPrepared(conn, name, n, values, nullptr, nullptr, 0)
                      : PQsendQueryParams(conn, values[0], 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (queued) ++sent;
    };
    const char* begin[] = {"BEGIN"};
    send(nullptr, 0, begin);
    const char* lockValues[] = {keyArray.c_str()};
    send("lock", 1, lockValues);
    Merged merged(batch);
    ArrayText players;
    for (const auto& n : merged.names) players.Add(*n.first);
    const char* playerValues[] = {players.Done()};
    int bannedAt = sent;
    send("banned_of", 1, playerValues);
    std::map<std::string, const std::string*> lastName;
    for (const auto& n : merged.names) lastName[*n.first] = n.second;
    ArrayText ids, boards, rowNames, bests, latests;
    for (const Merged::Row& row : merged.rows) {
        ids.Add(*row.identity);
        boards.Add(std::to_string(row.board));
        rowNames.Add(*lastName[*row.identity]);
        bests.Add(std::to_string(row.best));
        latests.Add(std::to_string(row.latest));
    }
    std::string nowText = std::to_string(now);
    const char* upsertValues[] = {ids.Done(), boards.Done(), rowNames.Done(), bests.Done(), latests.Done(),
                                  nowText.c_str()};
    if (!merged.rows.empty()) send("upsert", 6, upsertValues);
    ArrayText who, newName;
    for (const auto& n : merged.names) {
        who.Add(*n.first);
        newName.Add(*n.second);
    }
    const char* renameValues[] = {who.Done(), newName.Done()};
    send("rename", 2, renameValues);
    const char* commit[] = {"COMMIT"};
    send(nullptr, 0, commit);
    int committed = sent;  // the statements up to the commit
    // The places as they stand after the commit, in the same round trip.
    std::string countText = std::to_string(rankCount), boardsText = std::to_string(kBoards);
    const char* topValues[] = {countText.c_str(), boardsText.c_str()};
    if (rankCount > 0) send("top_all", 2, topValues);
    if (queued) queued = PQpipelineSync(conn);

    bool ok = queued;
    std::string sqlstate;
    std::vector<std::string> bannedHere;
    if (!queued) why = Trimmed(PQerrorMessage(conn));
    // Every statement that went out has its results, then a null; the sync
    // ends the lot. After a failure the rest come back as aborted.
    for (int i = 0; i < sent && queued; ++i) {
        PGresult* res = PQgetResult(conn);
        if (!res) {
            ok = false;
            if (why.empty()) why = Trimmed(PQerrorMessage(conn));
            break;
        }
        ExecStatusType st = PQresultStatus(res);
        if (i >= committed) {
            // The ranking: its failure does not undo the batch.
            std::vector<ScoreRow> read[kBoards + 1];
            if (st == PGRES_TUPLES_OK && ReadRows(res, read)) {
                for (int b = 0; b <= kBoards; ++b) (*rows)[b].swap(read[b]);
                ranked = true;
            }
        } else if (i == bannedAt && st == PGRES_TUPLES_OK) {
            for (int r = 0; r < PQntuples(res); ++r) bannedHere.push_back(PQgetvalue(res, r, 0));
        } else if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            if (ok) {
                why = Trimmed(PQresultErrorMessage(res));
                const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
                sqlstate = state ? state : "";
            }
            ok = false;
        }
        PQclear(res);
        while ((res = PQgetResult(conn)) != nullptr) PQclear(res);
    }
    if (queued && PQstatus(conn) == CONNECTION_OK) {
        PGresult* res;
        while ((res = PQgetResult(conn)) != nullptr) {
            bool sync = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
            PQclear(res);
            if (sync) break;
        }
    }
    PQexitPipelineMode(conn);
    if (ok) refused.swap(bannedHere);
    if (!ok) {
        std::string ignored;
        if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
            Exec(conn, "ROLLBACK", ignored);
        // A deadlock or serialisation failure is worth another go; so is a
        // connection that broke (stored or not, the batch can be applied
        // again: the same best raises nothing twice).
        retry = sqlstate == "40P01" || sqlstate == "40001" || PQstatus(conn) != CONNECTION_OK;
        if (why.empty()) why = "the batch was not stored";
    }
    return ok;
}

bool PgStore::Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached) {
    if (firstReached) *firstReached = 0;  // the database numbers them
    bool ranked;
    return WriteWith(batch, now, 0, nullptr, ranked);
}

bool PgStore::WriteAndRank(const std::vector<const ScoreRecord*>& batch, long long now, int count,
                           std::vector<ScoreRow> (&rows)[kBoards + 1], bool& ranked) {
    return WriteWith(batch, now, count, &rows, ranked);
}

bool PgStore::WriteWith(const std::vector<const ScoreRecord*>& batch, long long now, int rankCount,
                        std::vector<ScoreRow> (*rows)[kBoards + 1], bool& ranked) {
    ranked = false;
    if (batch.empty()) {
        if (rankCount > 0) ranked = TopAll(rankCount, *rows);
        return true;
    }
    std::string why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PGconn* conn = Acquire(why);
        if (!conn) break;
        bool retry = false;
        bool ok = WriteOnce(conn, batch, now, rankCount, rows, ranked, why, retry);
        Release(conn);
        if (ok) return true;
        if (!retry) break;
    }
    error = why;
    return false;
}

bool PgStore::Top(int board, int count, std::vector<ScoreRow>& rows) {
    rows.clear();
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    std::string b = std::to_string(board), n = std::to_string(count);
    const char* values[] = {b.c_str(), n.c_str()};
    PGresult* res = PQexecPrepared(conn, "top", 2, values, nullptr, nullptr, 0);
    std::vector<ScoreRow> all[kBoards + 1];
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK && ReadRows(res, all);
    PQclear(res);
    Release(conn);
    if (ok && board >= 1 && board <= kBoards) rows.swap(all[board]);
    return ok;
}

bool PgStore::TopAll(int count, std::vector<ScoreRow> (&rows)[kBoards + 1]) {
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    std::string n = std::to_string(count), boards = std::to_string(kBoards);
    const char* values[] = {n.c_str(), boards.c_str()};
    PGresult* res = PQexecPrepared(conn, "top_all", 2, values, nullptr, nullptr, 0);
    std::vector<ScoreRow> all[kBoards + 1];
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK && ReadRows(res, all);
    PQclear(res);
    Release(conn);
    if (ok)
        for (int b = 0; b <= kBoards; ++b) rows[b].swap(all[b]);
    return ok;
}

bool PgStore::Board(int board, long long offset, int limit, std::vector<ScoreRow>& rows, long long& total) {
    rows.clear();
    total = 0;
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    std::string b = std::to_string(board), o = std::to_string(offset), n = std::to_string(limit);
    const char* values[] = {b.c_str(), o.c_str(), n.c_str()};
    PGresult* res = PQexecPrepared(conn, "board_page", 3, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    for (int i = 0; ok && i < PQntuples(res); ++i) {
        total = std::atoll(PQgetvalue(res, i, 7));
        if (PQgetisnull(res, i, 1)) continue;  // past the end: the count alone
        rows.push_back(RowAt(res, i));
    }
    PQclear(res);
    Release(conn);
    if (!ok) rows.clear();
    return ok;
}

bool PgStore::Find(int board, const std::string& name, long long& rank) {
    rank = 0;
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    std::string b = std::to_string(board);
    const char* values[] = {b.c_str(), name.c_str()};
    PGresult* res = PQexecPrepared(conn, "find", 2, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    if (ok && PQntuples(res) == 1) rank = std::atoll(PQgetvalue(res, 0, 0));
    PQclear(res);
    Release(conn);
    return ok;
}

bool PgStore::Recent(int limit, std::vector<ScoreRow>& rows) {
    rows.clear();
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    std::string n = std::to_string(limit);
    const char* values[] = {n.c_str()};
    PGresult* res = PQexecPrepared(conn, "recent", 1, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    for (int i = 0; ok && i < PQntuples(res); ++i) {
        rows.push_back(RowAt(res, i));
    }
    PQclear(res);
    Release(conn);
    if (!ok) rows.clear();
    return ok;
}

long long PgStore::Count(const char* sql) {
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) {
        error = why;
        return -1;
    }
    PGresult* res = PQexec(conn, sql);
    long long n = -1;
    if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1)
        n = std::atoll(PQgetvalue(res, 0, 0));
    else
        error = Trimmed(PQerrorMessage(conn));
    PQclear(res);
    Release(conn);
    return n;
}

long long PgStore::CountRows() { return Count("SELECT COUNT(*) FROM scores"); }

long long PgStore::CountPlayers() { return Count("SELECT COUNT(DISTINCT identity) FROM scores"); }

// The ban takes the player's lock, like a batch: see kBannedOf.
bool PgStore::Ban(const std::string& identity, long long now, long long& removed) {
    removed = 0;
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return error = why, false;
    std::string key = "{" + std::to_string(PlayerKey(identity)) + "}", since = std::to_string(now);
    const char* lockValues[] = {key.c_str()};
    const char* banValues[] = {identity.c_str(), since.c_str()};
    const char* dropValues[] = {identity.c_str()};
    bool ok = Exec(conn, "BEGIN", why);
    auto run = [&](const char* sql, int n, const char* const* values, long long* changed) {
        if (!ok) return;
        PGresult* res = PQexecParams(conn, sql, n, nullptr, values, nullptr, nullptr, 0);
        ExecStatusType st = PQresultStatus(res);
        ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok) why = Trimmed(PQerrorMessage(conn));
        if (ok && changed) *changed = std::atoll(PQcmdTuples(res));
        PQclear(res);
    };
    run(kLock, 1, lockValues, nullptr);
    run("INSERT INTO bans(identity, since) VALUES($1, $2) ON CONFLICT DO NOTHING", 2, banValues, nullptr);
    run("DELETE FROM scores WHERE identity = $1", 1, dropValues, &removed);
    run("UPDATE moderation SET version = version + 1", 0, nullptr, nullptr);
    ok = ok && Exec(conn, "COMMIT", why);
    std::string ignored;
    if (!ok && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
        Exec(conn, "ROLLBACK", ignored);
    Release(conn);
    if (!ok) error = why;
    return ok;
}

bool PgStore::Unban(const std::string& identity, bool& wasBanned) {
    wasBanned = false;
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return error = why, false;
    const char* values[] = {identity.c_str()};
    bool ok = Exec(conn, "BEGIN", why);
    if (ok) {
        PGresult* res = PQexecParams(conn, "DELETE FROM bans WHERE identity = $1", 1, nullptr, values, nullptr,
                                     nullptr, 0);
        ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (ok) wasBanned = std::atoll(PQcmdTuples(res)) > 0;
        else why = Trimmed(PQerrorMessage(conn));
        PQclear(res);
    }
    ok = ok && Exec(conn, "UPDATE moderation SET version = version + 1", why) && Exec(conn, "COMMIT", why);
    std::string ignored;
    if (!ok && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
        Exec(conn, "ROLLBACK", ignored);
    Release(conn);
    if (!ok) error = why;
    return ok;
}

bool PgStore::Banned(std::vector<std::string>& identities) {
    identities.clear();
    std::string why;
    PGconn* conn = Acquire(why);
    if (!conn) return false;
    PGresult* res = PQexec(conn, "SELECT identity FROM bans ORDER BY identity");
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
    if (ok)
        for (int r = 0; r < PQntuples(res); ++r) identities.push_back(PQgetvalue(res, r, 0));
    PQclear(res);
    Release(conn);
    return ok;
}

long long PgStore::ModerationVersion() { return Count("SELECT version FROM moderation"); }

void PgStore::Close() {
    std::vector<PGconn*> closing;
    {
        std::lock_guard<std::mutex> lock(mu_);
        opened_ = false;
        closing.swap(idle_);
        open_ -= (int)closing.size();
    }
    freed_.notify_all();
    // Connections still lent out are closed when they come back.
    for (PGconn* conn : closing) PQfinish(conn);
}
