// Where submitted scores live. The rest of the server uses only these calls,
// so another database can stand behind them without touching the HTTP side.
// The embedded default is SQLite in WAL mode with full syncs: a submission
// is answered only after its transaction is on disk. With fullSync off, a
// commit reaches the operating system but not the disk: a crash of the
// server still loses nothing, a power cut may lose the last moments.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Record.h"

struct sqlite3;
struct sqlite3_stmt;

class ScoreStore {
public:
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* rename = nullptr;
    sqlite3_stmt* top = nullptr;
    bool fullSync = true;       // set before Open
    // Set before Open: copy the write-ahead log back into the database from
    // a thread and connection of its own, so that a commit never waits for
    // that copy (and its disk syncs). The writer's own automatic copy stays
    // as a backstop at a much larger log size.
    bool backgroundCheckpoints = false;
    long long nextReached = 1;  // orders equal bests by who reached them first
    std::string error;          // the last failure, for the log

    bool Open(const std::string& path);
    // Stores a batch in one transaction: all of it or nothing. Per identity
    // and board the name and latest score are replaced and the best is
    // raised only when higher; boards never played (best and latest 0) get
    // no row, but an existing row still takes the new name.
    // Record i of the batch is stamped reached = *firstReached + i.
    bool Write(const std::vector<const ScoreRecord*>& batch, long long now, long long* firstReached);
    // Best first; equal bests in the order they were reached. A full scan of
    // the board: the server asks once at start and keeps the ranking itself.
    bool Top(int board, int count, std::vector<ScoreRow>& rows);
    long long CountRows();
    long long CountPlayers();
    void Close();

private:
    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpointMu_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    void CheckpointLoop();
};
