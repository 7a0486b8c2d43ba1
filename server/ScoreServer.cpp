// The score server's requests: submissions, the reply with the top five, limits, logging and the moderation watch.
#include "ScoreServer.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <set>
#include <cstdarg>
#include <ctime>

namespace {

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool RateLimiter::Allow(const std::string& address, double now) {
    if (rate <= 0) return true;
    std::lock_guard<std::mutex> lock(mu_);
    // Forget addresses whose bucket has refilled, so the table stays small.
    if (buckets_.size() > 100000) {
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = (it->second.tokens + (now - it->second.last) * rate >= burst) ? buckets_.erase(it) : ++it;
    }
    auto found = buckets_.find(address);
    if (found == buckets_.end()) found = buckets_.emplace(address, Bucket{burst, now}).first;
    Bucket& b = found->second;
    b.tokens = std::min(burst, b.tokens + (now - b.last) * rate);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

bool SplitQuery(const std::string& target, std::unordered_map<std::string, std::string>& params) {
    params.clear();
    size_t q = target.find('?');
    if (q == std::string::npos) return true;
    size_t start = q + 1;
    while (start <= target.size()) {
        size_t amp = target.find('&', start);
        if (amp == std::string::npos) amp = target.size();
        std::string part = target.substr(start, amp - start);
        size_t eq = part.find('=');
        std::string name = part.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        if (!part.empty() && !params.emplace(name, value).second) return false;
        start = amp + 1;
    }
    return true;
}

// Each line goes out whole in one write, unbuffered: lines from different
// threads do not interleave, and a killed server has logged everything it
// answered.
void ScoreServer::Log(const char* format, ...) {
    char line[1024];
    time_t now = time(nullptr);
    tm parts;
    gmtime_r(&now, &parts);
    size_t len = strftime(line, sizeof line, "%Y-%m-%dT%H:%M:%SZ ", &parts);
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line + len, sizeof line - len - 1, format, args);
    va_end(args);
    len = n < 0 ? len : std::min(sizeof line - 2, len + (size_t)n);
    line[len++] = '\n';
    const char* p = line;
    while (len > 0) {
        ssize_t w = ::write(fileno(options.log), p, len);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;  // a broken log must not stop the server
        }
        p += w;
        len -= (size_t)w;
    }
}

HttpReply ScoreServer::Refuse(const HttpRequest& req, int status, const char* why) {
    Log("refused %d %s: %s", status, req.client.c_str(), why);
    HttpReply reply;
    reply.status = status;
    reply.body = std::string(why) + "\n";
    return reply;
}

HttpReply ScoreServer::Dispatch(const HttpRequest& req) {
    if (req.target.size() > kMaxTarget) return Refuse(req, 414, "request target too long");
    size_t headerBytes = 0;
    for (const auto& h : req.headers) headerBytes += h.first.size() + h.second.size() + 4;
    if (req.headers.size() > kMaxHeaders || headerBytes > kMaxHeaderBytes)
        return Refuse(req, 431, "too many or too large headers");
    // One line a route; a path ending in "/" (other than "/" itself) takes
    // everything under it, the rest must match whole.
    struct Route {
        const char* method;
        const char* path;
        HttpReply (ScoreServer::*handle)(const HttpRequest&);
    };
    static const Route routes[] = {
        {"GET", "/Scores.php", &ScoreServer::HandleScores},
        {"GET", "/health", &ScoreServer::HandleHealth},
        {"GET", "/", &ScoreServer::HandleWeb},
        {"GET", "/board/", &ScoreServer::HandleWeb},
        {"GET", "/api/", &ScoreServer::HandleWeb},
        {"GET", "/static/", &ScoreServer::HandleWeb},
        {"GET", "/favicon.ico", &ScoreServer::HandleWeb},
    };
    // HEAD is answered as GET; the HTTP layer leaves the body out.
    const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
    for (const Route& r : routes) {
        if (method != r.method) continue;
        std::string path = r.path;
        bool under = path.size() > 1 && path.back() == '/';
        if (under ? req.path.compare(0, path.size(), path) == 0 : req.path == path) return (this->*r.handle)(req);
    }
    HttpReply missing;
    missing.status = 404;  // with an empty body, as always
    return missing;
}

// A fixed answer for health checks (and the load test's ceiling).
HttpReply ScoreServer::HandleHealth(const HttpRequest&) {
    HttpReply reply;
    reply.body = "ok\n";
    return reply;
}

bool ScoreServer::Start(const ServerOptions& opts) {
    options = opts;
    scrambler.Build(kQuellorKeyword, kQuellorGameNum);
    limiter.rate = opts.rate;
    limiter.burst = opts.burst;
    // A banned player leaves the pages and the API together with the
    // game's replies, not a cached second later.
    book.onModeration = [this] { webCache.Clear(); };
    if (!book.Start(opts.db, opts.fullSync)) {
        error = "cannot open database " + LoggableWhere(opts.db) + ": " + book.error;
        return false;
    }
    std::string web = opts.web.empty() ? DefaultWebDir() : opts.web;
    if (!assets.Load(web)) Log("the pages go without their pictures and styles: %s", assets.error.c_str());
    http.limits = opts.limits;
    if (opts.threads > 0) http.limits.workers = opts.threads;
    http.trustedProxies = std::set<std::string>(opts.trustedProxies.begin(), opts.trustedProxies.end());
    http.handler = [this](const HttpRequest& req) { return Dispatch(req); };
    // Only what never waits may answer on the threads that serve every socket.
    http.quick = [](const HttpRequest& req) { return req.path == "/health"; };
    http.log = [this](const std::string& line) { Log("%s", line.c_str()); };
    if (!http.Start(opts.host, opts.port)) {
        error = http.error;
        book.Stop();
        return false;
    }
    port = http.Port();
    Log("listening on %s:%d, database %s (%s sync), scores up to %lld", opts.host.c_str(), port,
        LoggableWhere(opts.db).c_str(), opts.fullSync ? "full" : "normal", opts.maxScore);
    return true;
}

void ScoreServer::Run() {
    {
        std::unique_lock<std::mutex> lock(stopMu_);
        stopWake_.wait(lock, [&] { return stopRequested_; });
    }
    // Every request under way has been answered by now.
    http.Stop();
    book.Stop();
    Log("stopped, database closed");
}

void ScoreServer::Stop() {
    std::lock_guard<std::mutex> lock(stopMu_);
    stopRequested_ = true;
    stopWake_.notify_all();
}

HttpReply ScoreServer::HandleScores(const HttpRequest& req) {
    std::unordered_map<std::string, std::string> params;
    if (!SplitQuery(req.target, params)) return Refuse(req, 400, "repeated parameter");
    auto game = params.find("Game");
    auto score = params.find("Score");
    if (game == params.end() || score == params.end()) return Refuse(req, 400, "missing Game or Score");
    if (game->second != kQuellorGameField) return Refuse(req, 400, "wrong game");
    if (!limiter.Allow(req.client, NowSeconds())) return Refuse(req, 429, "too many submissions");

    ScoreRecord rec;
    const char* why = "bad record";
    // The raw text after "Score=": decoding would turn a "+" or "%" that
    // the record never escapes into something else.
    if (!DecodeSubmission(score->second, scrambler, rec, &why)) return Refuse(req, 400, why);
    if (!PlausibleScores(rec, options.maxScore, &why)) {
        Log("implausible record from %s for %s: %s", req.client.c_str(), rec.identity.c_str(), why);
        return Refuse(req, 400, why);
    }
    if (book.IsBanned(rec.identity)) {
        Log("banned player %s submitted from %s", rec.identity.c_str(), req.client.c_str());
        return Refuse(req, 403, "banned");
    }

    std::string payload;
    bool banned = false;
    if (!book.Submit(rec, payload, &banned)) {
        if (banned) {
            Log("banned player %s submitted from %s", rec.identity.c_str(), req.client.c_str());
            return Refuse(req, 403, "banned");
        }
        Log("could not store a record from %s: %s", req.client.c_str(), payload.c_str());
        HttpReply failed;
        failed.status = 503;
        failed.body = "could not store the score\n";
        return failed;
    }
    webCache.Clear();  // the pages show the new score at once
    // Both markers travel in one body write, so the game finds them in one
    // receive.
    HttpReply reply;
    reply.body = std::string(kDataMarker) + payload + kEndMarker;
    return reply;
}

HttpReply ScoreServer::HandleWeb(const HttpRequest& req) {
    WebRequest web = WebRequest::Parse(req.method, req.target);
    for (const auto& h : req.headers) {
        std::string name = h.first;
        for (char& c : name) c = (char)std::tolower((unsigned char)c);
        std::string& value = web.headers[name];
        value += (value.empty() ? "" : ", ") + h.second;
    }
    WebReply page = ServeWeb(web, book, assets, &webCache);
    HttpReply reply;
    reply.status = page.status;
    reply.contentType = page.contentType.empty() ? "text/plain" : page.contentType;
    reply.headers = page.headers;
    if (page.status != 304) reply.body = page.body;
    return reply;
}
