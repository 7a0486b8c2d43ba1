// The public side of the score server: the leaderboard pages, the JSON API
// and the pictures and styles they use. Everything here works on a plain
// request and reply, so it does not care which HTTP library carries them.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ScoreBook.h"

class WebRequest {
public:
    std::string method = "GET";
    std::string path;                            // without the query
    std::map<std::string, std::string> query;    // names and values decoded
    bool queryOk = true;                         // false: a name came twice or an escape was broken
    std::map<std::string, std::string> headers;  // names in lower case

    // method and a request target such as "/board/1?page=2".
    static WebRequest Parse(const std::string& method, const std::string& target);
    std::string Header(const std::string& lowerName) const;
};

class WebReply {
public:
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string Header(const std::string& name) const;
};

// The files under /static/, read once at start from the folder the asset
// generator fills. Only the names listed in Load are served.
class WebAssets {
public:
    class File {
    public:
        std::string type;
        std::string body;
    };
    std::string dir;
    std::map<std::string, File> files;
    std::string error;  // the first file that could not be read

    // False when a file is missing: the pages still work, without the look.
    bool Load(const std::string& folder);
};

// <dir of executable>/quellor-web (a build), else
// <dir of executable>/../share/quellor-scores/web (an install).
std::string DefaultWebDir();

const int kBoardPageSize = 100;  // places on one board page
const int kRecentShown = 20;     // latest bests on the overview
const int kApiDefaultLimit = 20;
const int kApiMaxLimit = 100;
const int kPageMaxAge = 5;        // seconds a page or API answer may be reused
const int kStaticMaxAge = 86400;  // the same for pictures and styles

extern const char* const kBoardTitles[kBoards + 1];

// Finished answers of the pages and the API, kept for a second: a page far
// down a board of many thousands costs a database scan, and a crowd (or a
// crawler) asking for the same one should cost it once. Cleared whenever
// this server stores a submission, so a player sees their own new best at
// once, and whenever it reads a ban or unban, so a banned player leaves the
// pages with the game's replies; others' scores (on a shared database)
// show within a second. Safe from any
// thread.
class WebCache {
public:
    std::chrono::milliseconds fresh{1000};
    size_t most = 512;  // answers kept; when full, all are dropped
    bool Get(const std::string& key, WebReply& reply);
    // Read before making an answer; Put keeps it only when no Clear came
    // in between.
    unsigned long long Generation();
    void Put(const std::string& key, const WebReply& reply, unsigned long long generation);
    void Clear();

private:
    class Entry {
    public:
        WebReply reply;
        std::chrono::steady_clock::time_point made;
    };
    std::mutex mu_;
    std::map<std::string, Entry> entries_;
    unsigned long long generation_ = 0;
};

// Answers any GET or HEAD that is not a submission: "/", "/board/N",
// "/api/v1/boards/N", "/api/v1/recent" and "/static/NAME"; 404 for the
// rest. Replies of 200 carry an ETag made from their content and turn into
// 304 when the request already has it.
WebReply ServeWeb(const WebRequest& req, ScoreBook& book, const WebAssets& assets, WebCache* cache = nullptr);

// The parts ServeWeb puts together.
WebReply OverviewPage(ScoreBook& book);
WebReply BoardPage(const WebRequest& req, int board, ScoreBook& book);
WebReply ErrorPage(int status, const std::string& message);
WebReply ApiBoard(const WebRequest& req, int board, ScoreBook& book);
WebReply ApiRecent(const WebRequest& req, ScoreBook& book);
WebReply ApiError(int status, const std::string& message);

// A decimal number of at most 18 digits, nothing else; false otherwise.
bool ParseCount(const std::string& text, long long& value);
