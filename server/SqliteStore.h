// The embedded default store: SQLite in WAL mode, full syncs unless told
// otherwise. One server owns the file; it keeps its ranking in memory.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Record.h"
#include "Store.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public ScoreStore {
public:
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* raise = nullptr;  // a higher best, when and in which order it was reached
    sqlite3_stmt* rename = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* isBanned = nullptr;
    bool fullSync = true;       // set before Open
    // Set before Open: copy the write-ahead log back into the database from
    // a thread and connection of its own, so that a commit never waits for
    // that copy (and its disk syncs). The writer's own automatic copy stays
    // as a backstop at a much larger log size.
    bool backgroundCheckpoints = false;
    long long nextReached = 1;  // orders equal bests by who reached them first

    ~SqliteStore() override { Close(); }
    bool Open(const std::string& path) override;
    bool IsOpen() const override { return db != nullptr; }
    bool Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached) override;
    // A full scan of the board: the server asks once at start and keeps the
    // ranking itself.
    bool Top(int board, int count, std::vector<ScoreRow>& rows) override;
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

private:
    sqlite3* checkpointDb_ = nullptr;
    sqlite3* readDb_ = nullptr;  // the pages' reads, one at a time
    std::mutex readMu_;
    std::thread checkpointer_;
    std::mutex checkpointMu_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    void CheckpointLoop();
};
