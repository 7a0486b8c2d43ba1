#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ScoreBook.h"
#include "ServerHelpers.h"
#include "Store.h"

// The places the server keeps in memory must always be the ones the
// database would rank: random submissions from a small crowd (raised and
// lowered bests, unplayed boards, renames), from several threads at once so
// that batches form, then a full ranking query compared with what is kept.
TEST(ScoreBook, KeptPlacesMatchTheDatabaseRanking) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ScoreBook book;
    ASSERT_TRUE(book.Start(db)) << book.error;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&book, t] {
            std::mt19937 rng(100 + t);
            for (int i = 0; i < 150; ++i) {
                int who = (int)(rng() % 30);
                ScoreRecord r = Player("P" + std::to_string(who), "Name" + std::to_string(rng() % 3), 0);
                for (int b = 1; b <= kBoards; ++b) {
                    // Few distinct scores, so that ties are common.
                    r.best[b] = rng() % 4 == 0 ? 0 : (long long)(rng() % 12) * 100;
                    r.latest[b] = r.best[b] ? 1 : 0;
                }
                std::string payload;
                ASSERT_TRUE(book.Submit(r, payload)) << payload;
            }
        });
    for (auto& t : threads) t.join();

    ScoreStore check;
    ASSERT_TRUE(check.Open(db)) << check.error;
    auto kept = book.Current();
    for (int b = 1; b <= kBoards; ++b) {
        std::vector<ScoreRow> ranked;
        ASSERT_TRUE(check.Top(b, kTopKept, ranked));
        ASSERT_EQ(kept->top[b].size(), ranked.size()) << "board " << b;
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(kept->top[b][i].identity, ranked[i].identity) << "board " << b << " place " << i;
            EXPECT_EQ(kept->top[b][i].name, ranked[i].name) << "board " << b << " place " << i;
            EXPECT_EQ(kept->top[b][i].best, ranked[i].best) << "board " << b << " place " << i;
        }
    }
    check.Close();
    book.Stop();
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(ScoreBook, AnUnwritableDatabaseRefusesTheSubmission) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ScoreBook book;
    ASSERT_TRUE(book.Start(db)) << book.error;
    // Another connection holds the write lock past the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string payload;
    EXPECT_FALSE(book.Submit(Player("LOCKED", "Locked", 5), payload));
    EXPECT_FALSE(payload.empty());  // the reason, for the log
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(book.Submit(Player("FREE", "Free", 5), payload));
    EXPECT_EQ(DbNumber(db, "SELECT COUNT(*) FROM scores WHERE identity='LOCKED'"), 0);
    book.Stop();
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The log is copied back into the database while the server runs, not only
// at close: the database file itself grows with the submissions.
TEST(ScoreBook, WriteAheadLogIsCopiedBackInTheBackground) {
    std::string dir = TempDir();
    std::string db = dir + "/scores.db";
    ScoreBook book;
    ASSERT_TRUE(book.Start(db, false)) << book.error;  // normal syncs: quicker, same copying
    auto fileSize = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1LL;
    };
    long long before = fileSize(db);
    std::string payload;
    // Few enough commits that the writer's own copying (at 1000 logged pages
    // by default) would not have started yet.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(book.Submit(Player("W" + std::to_string(i) + "X", "Walker", 10 + i, 1, 5, 6), payload));
    long long after = before;
    for (int i = 0; i < 100 && after < before + 32768; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = fileSize(db);
    }
    EXPECT_GE(after, before + 32768) << "before " << before << " after " << after;
    book.Stop();
    EXPECT_EQ(DbNumber(db, "SELECT COUNT(*) FROM scores"), 900);
    std::system(("rm -rf '" + dir + "'").c_str());
}
