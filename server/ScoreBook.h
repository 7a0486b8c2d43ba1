// Submissions from many connections meet here. One writer thread stores
// whatever has queued up in one transaction (one disk sync for the lot),
// then updates the leaderboards once and wakes every submitter with the
// reply that already includes its own score.
//
// The ten best of each board are kept here rather than asked of the
// database: a player's best only ever rises, so a player outside the ten can
// enter them only with a submission the writer sees anyway.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Record.h"
#include "Store.h"

const int kTopKept = 10;  // places per board on the page; the reply sends five

class Leaderboards {
public:
    std::vector<ScoreRow> top[kBoards + 1];  // ten best per board
    std::string payload;                     // the five best, in the reply format
};

class ScoreBook {
public:
    ScoreStore store;
    std::string error;

    bool Start(const std::string& dbPath, bool fullSync = true);
    // Blocks until rec is stored. True with the reply payload in payload;
    // false when nothing was stored, with the reason in payload.
    bool Submit(const ScoreRecord& rec, std::string& payload);
    std::shared_ptr<const Leaderboards> Current();
    // Stores what is queued, stops the writer and closes the database.
    void Stop();

private:
    class Pending {
    public:
        const ScoreRecord* rec = nullptr;
        bool done = false;
        bool ok = false;
        std::string payload;
        std::condition_variable stored;  // each submitter is woken alone
    };
    std::mutex mu_;
    std::condition_variable queued_;
    std::vector<Pending*> queue_;
    bool stopping_ = false;
    bool running_ = false;
    std::shared_ptr<const Leaderboards> boards_;
    std::vector<ScoreRow> rank_[kBoards + 1];  // the writer's own copy
    std::thread writer_;

    void WriterLoop();
    void Apply(const ScoreRecord& rec, long long reached, long long now);
    std::shared_ptr<const Leaderboards> Snapshot() const;
};
