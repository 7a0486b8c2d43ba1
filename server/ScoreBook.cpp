// The in-memory top places and the batching of submissions into store writes.
#include "ScoreBook.h"

#include <ctime>

bool ScoreBook::Start(const std::string& where, bool fullSync) {
    StoreOptions options;
    options.fullSync = fullSync;
    options.backgroundCheckpoints = true;
    auto opening = MakeStore(where, options);
    if (!opening->Open(where)) {
        error = opening->error;
        store = std::move(opening);
        return false;
    }
    return Start(std::move(opening));
}

bool ScoreBook::Start(std::unique_ptr<ScoreStore> opened) {
    store = std::move(opened);
    boardsRead_ = std::chrono::steady_clock::now();
    if (!store->TopAll(kTopKept, rank_)) {
        error = store->error.empty() ? "cannot read the ranking" : store->error;
        store->Close();
        return false;
    }
    boards_ = Snapshot();
    stopping_ = false;
    running_ = true;
    // The places were just read; the bans as of now go with them.
    std::vector<std::string> ids;
    long long version = store->ModerationVersion();
    if (version >= 0 && store->Banned(ids)) {
        moderationSeen_ = version;
        banned_ = std::set<std::string>(ids.begin(), ids.end());
    }
    moderator_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mu_);
        while (running_ && !stopping_) {
            moderatorWake_.wait_for(lock, std::chrono::milliseconds(250), [&] { return !running_ || stopping_; });
            if (!running_ || stopping_) break;
            lock.unlock();
            CheckModeration();
            lock.lock();
        }
    });
    return true;
}

bool ScoreBook::IsBanned(const std::string& identity) {
    std::lock_guard<std::mutex> lock(mu_);
    return banned_.count(identity) > 0;
}

void ScoreBook::CheckModeration() {
    std::unique_lock<std::mutex> lock(mu_);
    if (!running_ || stopping_) return;
    if (writing_) {
        // The writer under way reads them before its next batch.
        moderationDue_ = true;
        return;
    }
    writing_ = true;
    lock.unlock();
    RefreshModeration();
    lock.lock();
    writing_ = false;
    HandOver(lock);
}

// With the writer's role: nothing is being stored meanwhile.
void ScoreBook::RefreshModeration() {
    long long version = store->ModerationVersion();
    if (version < 0 || version == moderationSeen_) return;
    std::vector<std::string> ids;
    std::vector<ScoreRow> ranked[kBoards + 1];
    auto readAt = std::chrono::steady_clock::now();
    if (!store->Banned(ids) || !store->TopAll(kTopKept, ranked)) return;  // tried again next time
    for (int b = 1; b <= kBoards; ++b) rank_[b].swap(ranked[b]);
    auto fresh = Snapshot();
    moderationSeen_ = version;
    {
        std::lock_guard<std::mutex> lock(mu_);
        banned_ = std::set<std::string>(ids.begin(), ids.end());
        boards_ = fresh;
        boardsRead_ = readAt;
    }
    if (onModeration) onModeration();
}

// Called with the lock held by whoever just gave up the writer's role.
void ScoreBook::HandOver(std::unique_lock<std::mutex>& lock) {
    std::shared_ptr<Pending> next = queue_.empty() ? nullptr : queue_.front();
    if (!next) {
        idle_.notify_all();
        return;
    }
    lock.unlock();
    next->wake.notify_one();  // its turn to write
    next.reset();
    lock.lock();
}

std::shared_ptr<const Leaderboards> ScoreBook::Snapshot() const { return Boards(rank_); }

std::shared_ptr<const Leaderboards> ScoreBook::Boards(const std::vector<ScoreRow> (&ranked)[kBoards + 1]) {
    auto next = std::make_shared<Leaderboards>();
    for (int b = 1; b <= kBoards; ++b) next->top[b] = ranked[b];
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
        row.bestAt = now;
        size_t pos = 0;
        while (pos < rank.size() && (rank[pos].best > row.best ||
                                     (rank[pos].best == row.best && rank[pos].reached < row.reached)))
            ++pos;
        if (pos < (size_t)kTopKept) rank.insert(rank.begin() + (long)pos, row);
        if (rank.size() > (size_t)kTopKept) rank.resize(kTopKept);
    }
}

bool ScoreBook::Submit(const ScoreRecord& rec, std::string& payload, bool* banned) {
    // One per thread, shared with the writer, which may still be waking it
    // after the submission has returned (see WriteBatch).
    thread_local std::shared_ptr<Pending> mine = std::make_shared<Pending>();
    Pending& p = *mine;
    std::unique_lock<std::mutex> lock(mu_);
    if (!running_ || stopping_) {
        payload = "server is stopping";
        return false;
    }
    p.rec = &rec;
    p.done = false;
    p.ok = false;
    p.banned = false;
    queue_.push_back(mine);
    while (!p.done) {
        if (!writing_)
            WriteBatch(lock);
        else
            p.wake.wait(lock);
    }
    payload.swap(p.payload);
    if (banned) *banned = p.banned;
    return p.ok;
}

// Called with the lock held and nobody writing; returns with the lock held.
void ScoreBook::WriteBatch(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    std::vector<std::shared_ptr<Pending>> batch;
    batch.swap(queue_);
    bool moderationDue = moderationDue_;
    moderationDue_ = false;
    lock.unlock();
    if (moderationDue) RefreshModeration();

    std::vector<const ScoreRecord*> recs;
    for (const auto& p : batch) recs.push_back(p->rec);
    long long now = (long long)time(nullptr);
    long long firstReached = 0;
    bool ok;
    std::shared_ptr<const Leaderboards> fresh;
    // The places below are no older than this.
    auto readAt = std::chrono::steady_clock::now();
    if (store->Shared()) {
        // Other servers' submissions are in there too: the places are read
        // back with the batch. Should that read fail, the batch is stored
        // all the same and answered with the last known places.
        std::vector<ScoreRow> ranking[kBoards + 1];
        bool ranked = false;
        ok = store->WriteAndRank(recs, now, kTopKept, ranking, ranked);
        if (ranked) {
            for (int b = 1; b <= kBoards; ++b) rank_[b].swap(ranking[b]);
            fresh = Snapshot();
        }
    } else if ((ok = store->Write(recs, now, &firstReached))) {
        std::set<std::string> refused(store->refused.begin(), store->refused.end());
        for (size_t i = 0; i < recs.size(); ++i)
            if (!refused.count(recs[i]->identity)) Apply(*recs[i], firstReached + (long long)i, now);
        fresh = Snapshot();
    }
    std::string failure = store->error;
    std::set<std::string> refused;
    if (ok) refused.insert(store->refused.begin(), store->refused.end());

    lock.lock();
    banned_.insert(refused.begin(), refused.end());
    if (fresh && readAt >= boardsRead_) {
        boards_ = fresh;
        boardsRead_ = readAt;
    }
    for (const auto& p : batch) {
        p->banned = ok && refused.count(p->rec->identity) > 0;
        p->ok = ok && !p->banned;
        p->payload = p->banned ? "banned" : ok ? boards_->payload : failure;
        p->done = true;
    }
    writing_ = false;
    std::shared_ptr<Pending> next = queue_.empty() ? nullptr : queue_.front();
    if (!next) idle_.notify_all();
    // Woken outside the lock, so that they do not wake only to wait for it.
    // The batch keeps every Pending alive meanwhile, and a wake-up that
    // arrives late is harmless: every waiter checks its state again.
    lock.unlock();
    for (const auto& p : batch) p->wake.notify_one();
    if (next) next->wake.notify_one();  // its turn to write
    batch.clear();
    next.reset();
    lock.lock();
}

std::shared_ptr<const Leaderboards> ScoreBook::Current() {
    std::unique_lock<std::mutex> lock(mu_);
    std::shared_ptr<const Leaderboards> last = boards_;
    auto readAt = std::chrono::steady_clock::now();
    if (!running_ || stopping_ || !store || !store->Shared() || pageReading_ ||
        readAt - boardsRead_ < std::chrono::seconds(1))
        return last;
    // A shared database changes behind this server's back: read it, and
    // fall back on the places last read if that fails.
    pageReading_ = true;
    lock.unlock();
    std::vector<ScoreRow> ranked[kBoards + 1];
    std::shared_ptr<const Leaderboards> fresh;
    if (store->TopAll(kTopKept, ranked)) fresh = Boards(ranked);
    lock.lock();
    pageReading_ = false;
    if (!fresh) return last;
    // A batch may have read them after this page did.
    if (readAt >= boardsRead_) {
        boards_ = fresh;
        boardsRead_ = readAt;
    }
    return fresh;
}

void ScoreBook::Stop() {
    std::unique_lock<std::mutex> lock(mu_);
    if (!running_) return;
    stopping_ = true;
    moderatorWake_.notify_all();
    // Submissions already queued are written by their own threads.
    idle_.wait(lock, [&] { return !writing_ && queue_.empty(); });
    running_ = false;
    lock.unlock();
    if (moderator_.joinable()) moderator_.join();
    store->Close();
}
