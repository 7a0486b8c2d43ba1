// Submissions from many connections meet here. The first submitter to find
// nobody writing becomes the writer: it stores whatever has queued up (its
// own record included) in one transaction, one disk sync for the lot,
// updates the leaderboards once and wakes every submitter of the batch with
// the reply that already includes its own score. Then the oldest waiting
// submitter, if any, takes over as writer for the next batch. A lone
// submission is thus written by its own thread, without any hand-over.
//
// With a database of its own (SQLite), the ten best of each board are kept
// here rather than asked of the database: a player's best only ever rises,
// so a player outside the ten can enter them only with a submission the
// writer sees anyway. With a database other servers write to as well
// (PostgreSQL), that no longer holds: the writer reads the ten best back
// with every batch, and the page reads them afresh when the last reading is
// more than a second old (so that a flood of page views costs the database
// one query a second, not one each).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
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
    std::unique_ptr<ScoreStore> store;
    std::string error;
    // Called (on the thread that noticed it, no lock held) once a ban or
    // unban has been read and the kept places follow it; set before Start.
    std::function<void()> onModeration;

    ~ScoreBook() { Stop(); }

    // where: a SQLite file or a postgresql:// URL.
    bool Start(const std::string& where, bool fullSync = true);
    // The same with a store already open.
    bool Start(std::unique_ptr<ScoreStore> opened);
    // Blocks until rec is stored. True with the reply payload in payload;
    // false when nothing was stored, with the reason in payload (and
    // *banned set when the store refused a banned player).
    bool Submit(const ScoreRecord& rec, std::string& payload, bool* banned = nullptr);
    // As last read from the store (at most about a quarter second old).
    bool IsBanned(const std::string& identity);
    // Reads the bans again when they changed, and then the places too (a
    // ban removes a player). Called by a thread of the book's own every
    // 250 ms; the tests call it to skip the wait.
    void CheckModeration();
    std::shared_ptr<const Leaderboards> Current();
    // Refuses new submissions, lets the batch under way finish, closes the
    // database.
    void Stop();

private:
    class Pending {
    public:
        const ScoreRecord* rec = nullptr;
        bool done = false;
        bool ok = false;
        bool banned = false;
        std::string payload;
        std::condition_variable wake;  // done, or the turn to write
    };
    std::mutex mu_;
    std::condition_variable idle_;  // no batch under way (for Stop)
    std::vector<std::shared_ptr<Pending>> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    bool running_ = false;
    std::shared_ptr<const Leaderboards> boards_;
    // Shared databases: when boards_ was read (at the latest), and whether
    // a page is reading it again.
    std::chrono::steady_clock::time_point boardsRead_{};
    bool pageReading_ = false;
    std::vector<ScoreRow> rank_[kBoards + 1];  // touched only by the writer

    // Moderation: the bans as last read, and the version they were read at
    // (touched by the writer; banned_ read under mu_).
    std::set<std::string> banned_;
    long long moderationSeen_ = -1;
    bool moderationDue_ = false;  // the next writer reads them first
    std::thread moderator_;
    std::condition_variable moderatorWake_;
    void RefreshModeration();  // by whoever holds the writer's role
    void HandOver(std::unique_lock<std::mutex>& lock);

    void WriteBatch(std::unique_lock<std::mutex>& lock);
    void Apply(const ScoreRecord& rec, long long reached, long long now);
    std::shared_ptr<const Leaderboards> Snapshot() const;
    static std::shared_ptr<const Leaderboards> Boards(const std::vector<ScoreRow> (&ranked)[kBoards + 1]);
};
