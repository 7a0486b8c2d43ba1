#include "ScoreBook.h"

#include <pthread.h>

#include <ctime>

bool ScoreBook::Start(const std::string& dbPath, bool fullSync) {
    store.fullSync = fullSync;
    if (!store.Open(dbPath)) {
        error = store.error;
        return false;
    }
    for (int b = 1; b <= kBoards; ++b) {
        if (!store.Top(b, kTopKept, rank_[b])) {
            error = store.error;
            store.Close();
            return false;
        }
    }
    boards_ = Snapshot();
    stopping_ = false;
    running_ = true;
    writer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "scores-writer");
        WriterLoop();
    });
    return true;
}

std::shared_ptr<const Leaderboards> ScoreBook::Snapshot() const {
    auto next = std::make_shared<Leaderboards>();
    for (int b = 1; b <= kBoards; ++b) next->top[b] = rank_[b];
    std::vector<ScoreRow> five[kBoards + 1];
    for (int b = 1; b <= kBoards; ++b)
        five[b].assign(next->top[b].begin(), next->top[b].begin() + std::min<size_t>(5, next->top[b].size()));
    next->payload = FormatPayload(five);
    return next;
}

// The same rules the store applies, on the kept places: a raised best
// moves the player (and stamps when it was reached), a new name follows the
// player on every board.
void ScoreBook::Apply(const ScoreRecord& rec, long long reached, long long now) {
    for (int b = 1; b <= kBoards; ++b) {
        std::vector<ScoreRow>& rank = rank_[b];
        bool played = rec.best[b] != 0 || rec.latest[b] != 0;
        size_t at = 0;
        while (at < rank.size() && rank[at].identity != rec.identity) ++at;
        ScoreRow row;
        if (at < rank.size()) {
            rank[at].name = rec.name;
            if (played) rank[at].updated = now;
            if (rec.best[b] <= rank[at].best) continue;
            row = rank[at];
            rank.erase(rank.begin() + (long)at);
        } else {
            if (rec.best[b] <= 0) continue;
            row.identity = rec.identity;
            row.name = rec.name;
            row.updated = now;
        }
        row.best = rec.best[b];
        row.reached = reached;
        size_t pos = 0;
        while (pos < rank.size() && (rank[pos].best > row.best ||
                                     (rank[pos].best == row.best && rank[pos].reached < row.reached)))
            ++pos;
        if (pos < (size_t)kTopKept) rank.insert(rank.begin() + (long)pos, row);
        if (rank.size() > (size_t)kTopKept) rank.resize(kTopKept);
    }
}

bool ScoreBook::Submit(const ScoreRecord& rec, std::string& payload) {
    Pending p;
    p.rec = &rec;
    std::unique_lock<std::mutex> lock(mu_);
    if (!running_ || stopping_) {
        payload = "server is stopping";
        return false;
    }
    queue_.push_back(&p);
    queued_.notify_one();
    p.stored.wait(lock, [&] { return p.done; });
    payload = p.payload;
    return p.ok;
}

std::shared_ptr<const Leaderboards> ScoreBook::Current() {
    std::lock_guard<std::mutex> lock(mu_);
    return boards_;
}

void ScoreBook::WriterLoop() {
    std::vector<Pending*> batch;
    std::vector<const ScoreRecord*> recs;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mu_);
            queued_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;  // stopping, nothing left to store
            batch.swap(queue_);
        }
        recs.clear();
        for (Pending* p : batch) recs.push_back(p->rec);
        long long now = (long long)time(nullptr);
        long long firstReached = 0;
        bool ok = store.Write(recs, now, &firstReached);
        std::shared_ptr<const Leaderboards> fresh;
        if (ok) {
            for (size_t i = 0; i < recs.size(); ++i) Apply(*recs[i], firstReached + (long long)i, now);
            fresh = Snapshot();
        }
        std::string failure = store.error;
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (fresh) boards_ = fresh;
            for (Pending* p : batch) {
                p->ok = ok;
                p->payload = ok ? boards_->payload : failure;
                p->done = true;
                // Under the lock: once done is seen, p may go away.
                p->stored.notify_one();
            }
        }
        batch.clear();
    }
}

void ScoreBook::Stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!running_) return;
        stopping_ = true;
    }
    queued_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard<std::mutex> lock(mu_);
        running_ = false;
    }
    store.Close();
}
