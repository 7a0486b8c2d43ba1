// Scores in a PostgreSQL database that several servers share. Each server
// holds a small pool of connections: its batch writer takes one, page views
// and counts take others. The table is created on first start under a lock
// of its own, so servers that start together do not trip over each other.
//
// Two servers may store submissions of the same player at the same moment.
// The best is raised inside the upsert itself (GREATEST of the stored and
// the new best), never by reading and writing back, so neither can lower
// what the other stored. Every batch first takes one lock per player, in a
// fixed order, so two batches touching the same players queue instead of
// deadlocking.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Store.h"

struct pg_conn;
typedef struct pg_conn PGconn;

class PgStore : public ScoreStore {
public:
    bool fullSync = true;  // set before Open
    int poolSize = 4;      // set before Open

    ~PgStore() override { Close(); }
    bool Open(const std::string& url) override;
    bool IsOpen() const override;
    bool Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached) override;
    bool WriteAndRank(const std::vector<const ScoreRecord*>& batch, long long now, int count,
                      std::vector<ScoreRow> (&rows)[kBoards + 1], bool& ranked) override;
    bool Top(int board, int count, std::vector<ScoreRow>& rows) override;
    bool TopAll(int count, std::vector<ScoreRow> (&rows)[kBoards + 1]) override;
    bool Board(int board, long long offset, int limit, std::vector<ScoreRow>& rows, long long& total) override;
    bool Recent(int limit, std::vector<ScoreRow>& rows) override;
    bool Find(int board, const std::string& name, long long& rank) override;
    long long CountRows() override;
    long long CountPlayers() override;
    bool Ban(const std::string& identity, long long now, long long& removed) override;
    bool Unban(const std::string& identity, bool& wasBanned) override;
    bool Banned(std::vector<std::string>& identities) override;
    long long ModerationVersion() override;
    void Close() override;
    bool Shared() const override { return true; }

    // Schema versions this build knows; the database records the ones it has.
    static int SchemaVersion();

private:
    std::string url_;
    mutable std::mutex mu_;
    std::condition_variable freed_;
    std::vector<PGconn*> idle_;
    int open_ = 0;  // connections made and not yet closed, idle or lent
    bool opened_ = false;

    PGconn* Connect(std::string& why);
    PGconn* Acquire(std::string& why);
    // A connection that broke is closed rather than returned to the pool.
    void Release(PGconn* conn);
    bool Migrate(PGconn* conn, std::string& why);
    // rankCount > 0: also the top rankCount of every board into *rows.
    bool WriteWith(const std::vector<const ScoreRecord*>& batch, long long now, int rankCount,
                   std::vector<ScoreRow> (*rows)[kBoards + 1], bool& ranked);
    // One attempt; retry tells whether another attempt may succeed.
    bool WriteOnce(PGconn* conn, const std::vector<const ScoreRecord*>& batch, long long now, int rankCount,
                   std::vector<ScoreRow> (*rows)[kBoards + 1], bool& ranked, std::string& why, bool& retry);
    long long Count(const char* sql);
};
