// The SQLite store: schema and migrations, batched writes, the board reads and moderation.
#include "SqliteStore.h"

#include <sqlite3.h>

#include <chrono>

namespace {

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS scores("
    " identity TEXT NOT NULL,"
    " board INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " best INTEGER NOT NULL,"
    " latest INTEGER NOT NULL,"
    " reached INTEGER NOT NULL,"
    " updated INTEGER NOT NULL,"
    " best_at INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY(identity, board)) WITHOUT ROWID;"
    // Players refused for good, and a number that rises with every change
    // to them so that a running server reads them again.
    "CREATE TABLE IF NOT EXISTS bans(identity TEXT PRIMARY KEY, since INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS moderation(version INTEGER NOT NULL);"
    "INSERT INTO moderation(version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM moderation);";

// Databases made before the time of each best was kept get the column, at 0
// (not known) for the bests already stored.
const char kAddBestAt[] = "ALTER TABLE scores ADD COLUMN best_at INTEGER NOT NULL DEFAULT 0";

// The public pages read ranks far down a board and the latest bests: both
// through an index rather than a scan and sort of every row.
const char kIndexes[] =
    "CREATE INDEX IF NOT EXISTS scores_ranking ON scores(board, best DESC, reached) WHERE best > 0;"
    "CREATE INDEX IF NOT EXISTS scores_recent ON scores(reached) WHERE best > 0;";

// A player's three boards share one page of the table, so a submission
// usually writes a single page. The ten best the game's replies carry are
// kept in memory by the server (bests only ever rise) and read from here
// only at start; the indexes serve the public pages.
//
// The upsert leaves the indexed columns alone when the row is there: most
// submissions raise no best, and an update that names an indexed column
// rewrites its index entries even when the value stays. A raised best, and
// with it when and in which order it was reached, goes in by kRaise, which
// finds nothing to change otherwise.
const char kUpsert[] =
    "INSERT INTO scores(identity, board, name, best, latest, reached, updated, best_at)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, CASE WHEN ?4 > 0 THEN ?7 ELSE 0 END)"
    " ON CONFLICT(identity, board) DO UPDATE SET"
    " name = excluded.name, latest = excluded.latest, updated = excluded.updated";
const char kRaise[] =
    "UPDATE scores SET best = ?3, reached = ?4, best_at = ?5 WHERE identity = ?1 AND board = ?2 AND best < ?3";

const char kRename[] = "UPDATE scores SET name = ?1 WHERE identity = ?2 AND name <> ?1";

const char kTop[] =
    "SELECT identity, name, best, reached, updated, best_at FROM scores WHERE board = ?1 AND best > 0"
    " ORDER BY best DESC, reached LIMIT ?2";

const char kBoardPage[] =
    "SELECT identity, name, best, reached, updated, best_at FROM scores WHERE board = ?1 AND best > 0"
    " ORDER BY best DESC, reached LIMIT ?3 OFFSET ?2";
const char kBoardTotal[] = "SELECT COUNT(*) FROM scores WHERE board = ?1 AND best > 0";
const char kRecent[] =
    "SELECT identity, name, best, reached, updated, best_at, board FROM scores WHERE best > 0"
    " ORDER BY reached DESC LIMIT ?1";

// The best-placed row of that name, then how many rank above it.
const char kFindName[] =
    "SELECT best, reached FROM scores WHERE board = ?1 AND best > 0 AND lower(rtrim(name)) = lower(?2)"
    " ORDER BY best DESC, reached LIMIT 1";
const char kPlacesAbove[] =
    "SELECT COUNT(*) FROM scores WHERE board = ?1 AND best > 0 AND (best > ?2 OR (best = ?2 AND reached < ?3))";

bool HasColumn(sqlite3* db, const char* table, const char* column) {
    sqlite3_stmt* st = nullptr;
    std::string sql = std::string("PRAGMA table_info(") + table + ")";
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (!found && sqlite3_step(st) == SQLITE_ROW)
            found = std::string((const char*)sqlite3_column_text(st, 1)) == column;
    sqlite3_finalize(st);
    return found;
}

ScoreRow ReadRow(sqlite3_stmt* st) {
    ScoreRow r;
    r.identity = (const char*)sqlite3_column_text(st, 0);
    r.name = (const char*)sqlite3_column_text(st, 1);
    r.best = sqlite3_column_int64(st, 2);
    r.reached = sqlite3_column_int64(st, 3);
    r.updated = sqlite3_column_int64(st, 4);
    r.bestAt = sqlite3_column_int64(st, 5);
    return r;
}

}  // namespace

bool SqliteStore::Open(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* mode = nullptr;
    bool wal = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
               sqlite3_step(mode) == SQLITE_ROW &&
               std::string((const char*)sqlite3_column_text(mode, 0)) == "wal";
    sqlite3_finalize(mode);
    if (!wal || sqlite3_exec(db, fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        (!HasColumn(db, "scores", "best_at") && sqlite3_exec(db, kAddBestAt, nullptr, nullptr, nullptr) != SQLITE_OK) ||
        sqlite3_exec(db, kIndexes, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kRaise, -1, &raise, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kRename, -1, &rename, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kTop, -1, &top, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT 1 FROM bans WHERE identity = ?1", -1, &isBanned, nullptr) != SQLITE_OK) {
        error = wal ? sqlite3_errmsg(db) : "cannot switch the database to WAL mode";
        Close();
        return false;
    }
    sqlite3_stmt* maxReached = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(reached), 0) FROM scores", -1, &maxReached, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(maxReached) == SQLITE_ROW)
        nextReached = sqlite3_column_int64(maxReached, 0) + 1;
    sqlite3_finalize(maxReached);

    // Pages read through a connection of their own: they see only committed
    // batches and never step a statement the writer is using.
    if (sqlite3_open_v2(path.c_str(), &readDb_, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        error = readDb_ ? sqlite3_errmsg(readDb_) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(readDb_, 5000);

    if (backgroundCheckpoints) {
        if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error = checkpointDb_ ? sqlite3_errmsg(checkpointDb_) : "out of memory";
            Close();
            return false;
        }
        sqlite3_busy_timeout(checkpointDb_, 1000);
        sqlite3_exec(checkpointDb_, fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                     nullptr, nullptr, nullptr);
        // About 80 MB of log before the writer would copy it back itself.
        sqlite3_wal_autocheckpoint(db, 20000);
        checkpointStop_ = false;
        checkpointer_ = std::thread([this] { CheckpointLoop(); });
    }
    return true;
}

void SqliteStore::CheckpointLoop() {
    std::unique_lock<std::mutex> lock(checkpointMu_);
    while (!checkpointStop_) {
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return checkpointStop_; });
        if (checkpointStop_) break;
        lock.unlock();
        // Passive: copies what it can without ever holding up a writer.
        sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

bool SqliteStore::Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached) {
    if (!db) return error = "database not open", false;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    long long reached = nextReached - 1;
    bool ok = true;
    refused.clear();
    for (const ScoreRecord* rec : batch) {
        ++reached;
        // Inside the write transaction: a ban either committed before it
        // (and is seen here) or waits for it (and removes what it wrote).
        sqlite3_reset(isBanned);
        sqlite3_bind_text(isBanned, 1, rec->identity.c_str(), (int)rec->identity.size(), SQLITE_TRANSIENT);
        int banned = sqlite3_step(isBanned);
        sqlite3_reset(isBanned);
        if (banned == SQLITE_ROW) {
            refused.push_back(rec->identity);
            continue;
        }
        if (banned != SQLITE_DONE) {
            ok = false;
            break;
        }
        for (int b = 1; b <= kBoards && ok; ++b) {
            if (rec->best[b] == 0 && rec->latest[b] == 0) continue;
            sqlite3_reset(upsert);
            sqlite3_bind_text(upsert, 1, rec->identity.c_str(), (int)rec->identity.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert, 2, b);
            sqlite3_bind_text(upsert, 3, rec->name.c_str(), (int)rec->name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(upsert, 4, rec->best[b]);
            sqlite3_bind_int64(upsert, 5, rec->latest[b]);
            sqlite3_bind_int64(upsert, 6, reached);
            sqlite3_bind_int64(upsert, 7, now);
            ok = sqlite3_step(upsert) == SQLITE_DONE;
            if (ok && rec->best[b] > 0) {
                sqlite3_reset(raise);
                sqlite3_bind_text(raise, 1, rec->identity.c_str(), (int)rec->identity.size(), SQLITE_TRANSIENT);
                sqlite3_bind_int(raise, 2, b);
                sqlite3_bind_int64(raise, 3, rec->best[b]);
                sqlite3_bind_int64(raise, 4, reached);
                sqlite3_bind_int64(raise, 5, now);
                ok = sqlite3_step(raise) == SQLITE_DONE;
            }
        }
        // Rows of boards this record did not play still take the new name;
        // when it played all of them, the upserts above already did that.
        bool allPlayed = true;
        for (int b = 1; b <= kBoards; ++b)
            if (rec->best[b] == 0 && rec->latest[b] == 0) allPlayed = false;
        if (ok && !allPlayed) {
            sqlite3_reset(rename);
            sqlite3_bind_text(rename, 1, rec->name.c_str(), (int)rec->name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(rename, 2, rec->identity.c_str(), (int)rec->identity.size(), SQLITE_TRANSIENT);
            ok = sqlite3_step(rename) == SQLITE_DONE;
        }
        if (!ok) break;
    }
    sqlite3_reset(upsert);
    sqlite3_reset(raise);
    sqlite3_reset(rename);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        if (firstReached) *firstReached = nextReached;
        nextReached = reached + 1;
        return true;
    }
    error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteStore::Top(int board, int count, std::vector<ScoreRow>& rows) {
    rows.clear();
    if (!db) return false;
    sqlite3_reset(top);
    sqlite3_bind_int(top, 1, board);
    sqlite3_bind_int(top, 2, count);
    int rc;
    while ((rc = sqlite3_step(top)) == SQLITE_ROW) rows.push_back(ReadRow(top));
    sqlite3_reset(top);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    return rc == SQLITE_DONE;
}

// Both reads in one read transaction, so the total and the rows come from
// the same moment.
bool SqliteStore::Board(int board, long long offset, int limit, std::vector<ScoreRow>& rows, long long& total) {
    rows.clear();
    total = 0;
    std::lock_guard<std::mutex> lock(readMu_);
    if (!readDb_) return false;
    if (sqlite3_exec(readDb_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* page = nullptr;
    bool ok = sqlite3_prepare_v2(readDb_, kBoardTotal, -1, &count, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(readDb_, kBoardPage, -1, &page, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int(count, 1, board);
        ok = sqlite3_step(count) == SQLITE_ROW;
        if (ok) total = sqlite3_column_int64(count, 0);
    }
    if (ok) {
        sqlite3_bind_int(page, 1, board);
        sqlite3_bind_int64(page, 2, offset);
        sqlite3_bind_int(page, 3, limit);
        int rc;
        while ((rc = sqlite3_step(page)) == SQLITE_ROW) rows.push_back(ReadRow(page));
        ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(count);
    sqlite3_finalize(page);
    sqlite3_exec(readDb_, "COMMIT", nullptr, nullptr, nullptr);
    for (ScoreRow& r : rows) r.board = board;
    return ok;
}

bool SqliteStore::Find(int board, const std::string& name, long long& rank) {
    rank = 0;
    std::lock_guard<std::mutex> lock(readMu_);
    if (!readDb_) return false;
    if (sqlite3_exec(readDb_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* above = nullptr;
    bool ok = sqlite3_prepare_v2(readDb_, kFindName, -1, &find, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(readDb_, kPlacesAbove, -1, &above, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int(find, 1, board);
        sqlite3_bind_text(find, 2, name.c_str(), (int)name.size(), SQLITE_TRANSIENT);
        int rc = sqlite3_step(find);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (rc == SQLITE_ROW) {
            sqlite3_bind_int(above, 1, board);
            sqlite3_bind_int64(above, 2, sqlite3_column_int64(find, 0));
            sqlite3_bind_int64(above, 3, sqlite3_column_int64(find, 1));
            ok = sqlite3_step(above) == SQLITE_ROW;
            if (ok) rank = sqlite3_column_int64(above, 0) + 1;
        }
    }
    sqlite3_finalize(find);
    sqlite3_finalize(above);
    sqlite3_exec(readDb_, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

bool SqliteStore::Recent(int limit, std::vector<ScoreRow>& rows) {
    rows.clear();
    std::lock_guard<std::mutex> lock(readMu_);
    if (!readDb_) return false;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(readDb_, kRecent, -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int(st, 1, limit);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            rows.push_back(ReadRow(st));
            rows.back().board = sqlite3_column_int(st, 6);
        }
        ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

static long long CountQuery(sqlite3* db, const char* sql) {
    if (!db) return -1;
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

long long SqliteStore::CountRows() { return CountQuery(db, "SELECT COUNT(*) FROM scores"); }

long long SqliteStore::CountPlayers() { return CountQuery(db, "SELECT COUNT(DISTINCT identity) FROM scores"); }

void SqliteStore::Close() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(checkpointMu_);
            checkpointStop_ = true;
        }
        checkpointWake_.notify_all();
        checkpointer_.join();
    }
    if (checkpointDb_) sqlite3_close(checkpointDb_);
    checkpointDb_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(readMu_);
        if (readDb_) sqlite3_close(readDb_);
        readDb_ = nullptr;
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(raise);
    sqlite3_finalize(rename);
    sqlite3_finalize(top);
    sqlite3_finalize(isBanned);
    upsert = raise = rename = top = isBanned = nullptr;
    if (db) sqlite3_close(db);  // the last connection checkpoints the WAL
    db = nullptr;
}

namespace {

// A running server takes the write lock again right after every batch; the
// usual busy wait, which sleeps longer and longer, would rarely find the
// gap. A moderation command asks every millisecond, for up to 30 s.
int EagerBusy(void*, int tries) {
    if (tries >= 30000) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

class EagerLock {
public:
    sqlite3* db;
    explicit EagerLock(sqlite3* d) : db(d) { sqlite3_busy_handler(db, EagerBusy, nullptr); }
    ~EagerLock() { sqlite3_busy_timeout(db, 5000); }
};

}  // namespace

bool SqliteStore::Ban(const std::string& identity, long long now, long long& removed) {
    removed = 0;
    if (!db) return error = "database not open", false;
    EagerLock eager(db);
    // IMMEDIATE: takes the write lock first, so no submission is stored
    // between the ban and the removal of the rows.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* drop = nullptr;
    bool ok = sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO bans(identity, since) VALUES(?1, ?2)", -1, &add,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "DELETE FROM scores WHERE identity = ?1", -1, &drop, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(add, 1, identity.c_str(), (int)identity.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 2, now);
        sqlite3_bind_text(drop, 1, identity.c_str(), (int)identity.size(), SQLITE_TRANSIENT);
        ok = sqlite3_step(add) == SQLITE_DONE && sqlite3_step(drop) == SQLITE_DONE;
        if (ok) removed = sqlite3_changes(db);
    }
    sqlite3_finalize(add);
    sqlite3_finalize(drop);
    ok = ok && sqlite3_exec(db, "UPDATE moderation SET version = version + 1", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

bool SqliteStore::Unban(const std::string& identity, bool& wasBanned) {
    wasBanned = false;
    if (!db) return error = "database not open", false;
    EagerLock eager(db);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    sqlite3_stmt* drop = nullptr;
    bool ok = sqlite3_prepare_v2(db, "DELETE FROM bans WHERE identity = ?1", -1, &drop, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(drop, 1, identity.c_str(), (int)identity.size(), SQLITE_TRANSIENT);
        ok = sqlite3_step(drop) == SQLITE_DONE;
        wasBanned = ok && sqlite3_changes(db) > 0;
    }
    sqlite3_finalize(drop);
    ok = ok && sqlite3_exec(db, "UPDATE moderation SET version = version + 1", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

bool SqliteStore::Banned(std::vector<std::string>& identities) {
    identities.clear();
    if (!db) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT identity FROM bans ORDER BY identity", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) identities.push_back((const char*)sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

long long SqliteStore::ModerationVersion() { return CountQuery(db, "SELECT version FROM moderation"); }
