// Where submitted scores live. The rest of the server uses only these calls,
// so the database behind them can change without touching the HTTP side.
// Two stand behind it: SQLite, embedded, for a single server (SqliteStore),
// and PostgreSQL, for several servers sharing one database (PgStore).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Record.h"

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // The last failure of Open, Write or a count, for the log. Written only
    // by the thread that calls those (the batch writer).
    std::string error;

    // A file name for SQLite, a postgresql:// URL for PostgreSQL. Creates
    // the table when it is missing.
    virtual bool Open(const std::string& where) = 0;
    virtual bool IsOpen() const = 0;
    // Stores a batch in one transaction: all of it or nothing. Per identity
    // and board the name and latest score are replaced and the best is
    // raised only when higher; boards never played (best and latest 0) get
    // no row, but an existing row still takes the new name. Equal bests
    // rank by who reached them first. A store that numbers the batch itself
    // (not Shared) stamps record i with *firstReached + i.
    virtual bool Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached) = 0;
    // Write, then the top count of every board as stored after it (into
    // rows, with ranked set; a failed read leaves ranked false but the
    // batch stored). A shared store does both in one exchange.
    virtual bool WriteAndRank(const std::vector<const ScoreRecord*>& batch, long long now, int count,
                              std::vector<ScoreRow> (&rows)[kBoards + 1], bool& ranked);
    // Best first; equal bests in the order they were reached. Safe from any
    // thread for a Shared store.
    virtual bool Top(int board, int count, std::vector<ScoreRow>& rows) = 0;
    // Every board at once (rows[1] .. rows[kBoards]).
    virtual bool TopAll(int count, std::vector<ScoreRow> (&rows)[kBoards + 1]);
    // One page of a board's full ranking (same order as Top): the rows from
    // place offset + 1 on, at most limit of them, and the number of players
    // ranked on the board, read together. Safe from any thread. A store that
    // cannot read them (a test double) fails, and the pages say so.
    virtual bool Board(int board, long long offset, int limit, std::vector<ScoreRow>& rows, long long& total);
    // The latest bests reached on any board, newest first, board set in each
    // row. Safe from any thread.
    virtual bool Recent(int limit, std::vector<ScoreRow>& rows);
    // The place on the board of the best-placed player called name (without
    // the padding blanks, any case); 0 when there is none. Safe from any
    // thread.
    virtual bool Find(int board, const std::string& name, long long& rank);
    virtual long long CountRows() = 0;     // -1 on failure
    virtual long long CountPlayers() = 0;  // -1 on failure
    virtual void Close() = 0;

    // Moderation. Identities the last Write skipped because they are
    // banned (written only by the thread that calls Write).
    std::vector<std::string> refused;
    // Bans identity: its rows leave every board, and every later Write
    // skips it. A Write and a Ban of the same player never interleave: the
    // banned player cannot be left on a board. removed: rows deleted.
    // A store without moderation refuses Ban and Unban and bans nobody.
    virtual bool Ban(const std::string& identity, long long now, long long& removed);
    virtual bool Unban(const std::string& identity, bool& wasBanned);
    virtual bool Banned(std::vector<std::string>& identities);
    // Rises with every ban and unban, so a running server notices them
    // (-1 on failure).
    virtual long long ModerationVersion() { return 0; }

    // True when other servers may write to the same database: a ranking
    // kept in memory would miss their submissions, so it is read back.
    virtual bool Shared() const { return false; }
};

// With full syncs a submission is answered only after its transaction is on
// disk. Without, a commit reaches the operating system (SQLite) or the
// database server (PostgreSQL) but not the disk: a crash of this server
// still loses nothing, a power cut may lose the last moments.
class StoreOptions {
public:
    bool fullSync = true;
    // SQLite: copy the write-ahead log back from a thread of its own.
    bool backgroundCheckpoints = false;
    // PostgreSQL: the most connections one server opens.
    int poolSize = 4;
};

bool IsPostgresUrl(const std::string& where);
// The store for where (not yet open).
std::unique_ptr<ScoreStore> MakeStore(const std::string& where, const StoreOptions& options);
// where as it may be written to a log: a URL's password is blanked out.
std::string LoggableWhere(const std::string& where);
