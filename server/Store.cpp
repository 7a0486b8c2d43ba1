// Opening the store a --db value names, SQLite file or PostgreSQL URL, and showing that URL without its password.
#include "Store.h"

#include "PgStore.h"
#include "SqliteStore.h"

bool ScoreStore::TopAll(int count, std::vector<ScoreRow> (&rows)[kBoards + 1]) {
    for (int b = 1; b <= kBoards; ++b)
        if (!Top(b, count, rows[b])) return false;
    return true;
}

bool ScoreStore::WriteAndRank(const std::vector<const ScoreRecord*>& batch, long long now, int count,
                              std::vector<ScoreRow> (&rows)[kBoards + 1], bool& ranked) {
    ranked = false;
    if (!Write(batch, now, nullptr)) return false;
    ranked = TopAll(count, rows);
    return true;
}

bool ScoreStore::Board(int, long long, int, std::vector<ScoreRow>& rows, long long& total) {
    rows.clear();
    total = 0;
    return false;
}

bool ScoreStore::Recent(int, std::vector<ScoreRow>& rows) {
    rows.clear();
    return false;
}

bool ScoreStore::Find(int, const std::string&, long long& rank) {
    rank = 0;
    return false;
}

bool ScoreStore::Ban(const std::string&, long long, long long& removed) {
    removed = 0;
    error = "this store keeps no bans";
    return false;
}

bool ScoreStore::Unban(const std::string&, bool& wasBanned) {
    wasBanned = false;
    error = "this store keeps no bans";
    return false;
}

bool ScoreStore::Banned(std::vector<std::string>& identities) {
    identities.clear();
    return true;
}

bool IsPostgresUrl(const std::string& where) {
    return where.compare(0, 13, "postgresql://") == 0 || where.compare(0, 11, "postgres://") == 0;
}

std::unique_ptr<ScoreStore> MakeStore(const std::string& where, const StoreOptions& options) {
    if (IsPostgresUrl(where)) {
        auto pg = std::make_unique<PgStore>();
        pg->fullSync = options.fullSync;
        pg->poolSize = options.poolSize;
        return pg;
    }
    auto lite = std::make_unique<SqliteStore>();
    lite->fullSync = options.fullSync;
    lite->backgroundCheckpoints = options.backgroundCheckpoints;
    return lite;
}

// postgresql://user:secret@host/db -> postgresql://user:***@host/db. The
// password may also come as a "password=" parameter after "?".
std::string LoggableWhere(const std::string& where) {
    if (!IsPostgresUrl(where)) return where;
    std::string out = where;
    size_t scheme = out.find("://") + 3;
    size_t at = out.find('@', scheme);
    size_t slash = out.find('/', scheme);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        size_t colon = out.find(':', scheme);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    size_t query = out.find('?');
    while (query != std::string::npos) {
        size_t key = query + 1;
        size_t end = out.find('&', key);
        if (out.compare(key, 9, "password=") == 0)
            out.replace(key + 9, (end == std::string::npos ? out.size() : end) - key - 9, "***");
        query = out.find('&', key);
    }
    return out;
}
