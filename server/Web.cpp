// The leaderboard pages and the JSON API: routes, rendering, caching and validators.
#include "Web.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

const char* const kBoardTitles[kBoards + 1] = {"", "Path A", "Path B", "Random"};

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(const std::string& raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '+') {
            out += ' ';
        } else if (raw[i] == '%') {
            int hi = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1;
            int lo = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += (char)(hi * 16 + lo);
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return true;
}

std::string ContentHash(const std::string& type, const std::string& body) {
    // FNV-1a over the type and the body: equal replies, equal tags.
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    };
    add(type);
    add(body);
    char buf[24];
    std::snprintf(buf, sizeof buf, "\"%016llx\"", (unsigned long long)h);
    return buf;
}

// If-None-Match holds "*" or a list of tags, weak ones marked "W/"; a weak
// match is enough for a GET.
bool TagMatches(const std::string& header, const std::string& tag) {
    size_t i = 0;
    while (i < header.size()) {
        while (i < header.size() && (header[i] == ' ' || header[i] == ',' || header[i] == '\t')) ++i;
        if (i >= header.size()) break;
        if (header[i] == '*') return true;
        if (header.compare(i, 2, "W/") == 0) i += 2;
        if (i >= header.size() || header[i] != '"') return false;
        size_t end = header.find('"', i + 1);
        if (end == std::string::npos) return false;
        if (header.compare(i, end - i + 1, tag) == 0) return true;
        i = end + 1;
    }
    return false;
}

// "/board/2" with prefix "/board/" gives 2; anything but one digit 1..3 gives 0.
int BoardIn(const std::string& path, const std::string& prefix) {
    if (path.size() != prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0) return 0;
    char c = path.back();
    return c >= '1' && c <= '0' + kBoards ? c - '0' : 0;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

WebRequest WebRequest::Parse(const std::string& method, const std::string& target) {
    WebRequest req;
    req.method = method;
    size_t q = target.find('?');
    if (!Decode(target.substr(0, q), req.path)) req.queryOk = false;
    if (q == std::string::npos) return req;
    std::string rest = target.substr(q + 1);
    size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t amp = rest.find('&', start);
        if (amp == std::string::npos) amp = rest.size();
        std::string part = rest.substr(start, amp - start);
        start = amp + 1;
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string name, value;
        if (!Decode(part.substr(0, eq), name) ||
            !Decode(eq == std::string::npos ? "" : part.substr(eq + 1), value) ||
            !req.query.emplace(name, value).second)
            req.queryOk = false;
    }
    return req;
}

std::string WebRequest::Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? "" : it->second;
}

std::string WebReply::Header(const std::string& name) const {
    for (const auto& h : headers)
        if (h.first == name) return h.second;
    return "";
}

bool ParseCount(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool WebAssets::Load(const std::string& folder) {
    dir = folder;
    files.clear();
    error.clear();
    static const std::pair<const char*, const char*> kFiles[] = {
        {"palette.css", "text/css; charset=utf-8"}, {"glyphs.css", "text/css; charset=utf-8"},
        {"glyphs.png", "image/png"},                {"gem-1.png", "image/png"},
        {"gem-2.png", "image/png"},                 {"gem-3.png", "image/png"},
        {"gem-4.png", "image/png"},                 {"gem-5.png", "image/png"},
    };
    for (const auto& f : kFiles) {
        std::ifstream in(folder + "/" + f.first, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || text.str().empty()) {
            if (error.empty()) error = "cannot read " + folder + "/" + f.first;
            continue;
        }
        files[f.first] = File{f.second, text.str()};
    }
    return error.empty();
}

std::string DefaultWebDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "quellor-web";
    std::string exe(buf, (size_t)n);
    size_t slash = exe.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    // A build keeps them beside the executable; an install (sbin) in the
    // shared data folder of the same prefix.
    struct stat st;
    std::string beside = dir + "/quellor-web";
    if (stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
    std::string installed = dir + "/../share/quellor-scores/web";
    if (stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    return beside;  // named in the log line that says they are missing
}

bool WebCache::Get(const std::string& key, WebReply& reply) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(key);
    if (it == entries_.end() || std::chrono::steady_clock::now() - it->second.made > fresh) return false;
    reply = it->second.reply;
    return true;
}

unsigned long long WebCache::Generation() {
    std::lock_guard<std::mutex> lock(mu_);
    return generation_;
}

void WebCache::Put(const std::string& key, const WebReply& reply, unsigned long long generation) {
    std::lock_guard<std::mutex> lock(mu_);
    // Made from what the database held before a Clear: it may show a
    // player just banned, or miss a score just stored.
    if (generation != generation_) return;
    if (entries_.size() >= most) entries_.clear();
    entries_[key] = Entry{reply, std::chrono::steady_clock::now()};
}

void WebCache::Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    ++generation_;
    entries_.clear();
}

WebReply ServeWeb(const WebRequest& req, ScoreBook& book, const WebAssets& assets, WebCache* cache) {
    WebReply reply;
    bool api = StartsWith(req.path, "/api/");
    int maxAge = kPageMaxAge;
    int board;
    // The path and the parameters, in a fixed order, name an answer.
    std::string key = req.path;
    for (const auto& q : req.query) key += "\n" + q.first + "=" + q.second;
    bool cacheable = cache && req.queryOk && !StartsWith(req.path, "/static/");
    unsigned long long generation = cacheable ? cache->Generation() : 0;
    if (cacheable && cache->Get(key, reply)) {
        // The finished answer, tags and all; only the 304 is decided anew.
    } else if (req.method != "GET" && req.method != "HEAD") {
        reply = api ? ApiError(405, "only GET is answered here") : ErrorPage(405, "Only GET is answered here.");
        reply.headers.emplace_back("Allow", "GET, HEAD");
    } else if (!req.queryOk) {
        reply = api ? ApiError(400, "malformed query") : ErrorPage(400, "The address has a malformed query.");
    } else if (req.path == "/") {
        reply = OverviewPage(book);
    } else if ((board = BoardIn(req.path, "/board/")) != 0) {
        reply = BoardPage(req, board, book);
    } else if ((board = BoardIn(req.path, "/api/v1/boards/")) != 0) {
        reply = ApiBoard(req, board, book);
    } else if (req.path == "/api/v1/recent") {
        reply = ApiRecent(req, book);
    } else if ((StartsWith(req.path, "/static/") && assets.files.count(req.path.substr(8))) ||
               (req.path == "/favicon.ico" && assets.files.count("gem-1.png"))) {
        // Browsers ask for /favicon.ico on their own; a PNG there is fine.
        const WebAssets::File& f = assets.files.at(req.path == "/favicon.ico" ? "gem-1.png" : req.path.substr(8));
        reply.contentType = f.type;
        reply.body = f.body;
        maxAge = kStaticMaxAge;
    } else {
        reply = api ? ApiError(404, "no such resource") : ErrorPage(404, "There is no such page.");
    }

    if (reply.status != 200) {
        if (reply.Header("Cache-Control").empty()) reply.headers.emplace_back("Cache-Control", "no-store");
        return reply;
    }
    if (reply.Header("ETag").empty()) {
        reply.headers.emplace_back("ETag", ContentHash(reply.contentType, reply.body));
        reply.headers.emplace_back("Cache-Control", "public, max-age=" + std::to_string(maxAge));
        if (cacheable && (req.method == "GET" || req.method == "HEAD")) cache->Put(key, reply, generation);
    }
    std::string tag = reply.Header("ETag");
    if (TagMatches(req.Header("if-none-match"), tag)) {
        reply.status = 304;
        reply.body.clear();
    }
    return reply;
}
