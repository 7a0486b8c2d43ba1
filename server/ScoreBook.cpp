#include "ScoreBook.h"

#include <ctime>

bool ScoreBook::Start(const std::string& dbPath) {
    if (!store.Open(dbPath)) {
        error = store.error;
        return false;
    }
    boards_ = Rebuild();
    if (!boards_) {
        error = store.error;
        store.Close();
        return false;
    }
    stopping_ = false;
    running_ = true;
    writer_ = std::thread([this] { WriterLoop(); });
    return true;
}

std::shared_ptr<const Leaderboards> ScoreBook::Rebuild() {
    auto next = std::make_shared<Leaderboards>();
    for (int b = 1; b <= kBoards; ++b)
        if (!store.Top(b, 10, next->top[b])) return nullptr;
    std::vector<ScoreRow> five[kBoards + 1];
    for (int b = 1; b <= kBoards; ++b)
        five[b].assign(next->top[b].begin(), next->top[b].begin() + std::min<size_t>(5, next->top[b].size()));
    next->payload = FormatPayload(five);
    return next;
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
        bool ok = store.Write(recs, (long long)time(nullptr));
        std::shared_ptr<const Leaderboards> fresh;
        if (ok) fresh = Rebuild();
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
