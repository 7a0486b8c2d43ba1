// Submissions from many connections meet here. One writer thread stores
// whatever has queued up in one transaction (one disk sync for the lot),
// then rebuilds the leaderboards once and wakes every submitter with the
// reply that already includes its own score.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Record.h"
#include "Store.h"

class Leaderboards {
public:
    std::vector<ScoreRow> top[kBoards + 1];  // ten best per board
    std::string payload;                     // the five best, in the reply format
};

class ScoreBook {
public:
    ScoreStore store;
    std::string error;

    bool Start(const std::string& dbPath);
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
    std::thread writer_;

    void WriterLoop();
    std::shared_ptr<const Leaderboards> Rebuild();
};
