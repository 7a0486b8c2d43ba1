#include "ScoreServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdarg>
#include <ctime>

namespace {

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A target as it may appear in a log line: printable and not too long.
std::string LogSafe(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size() && i < 200; ++i) {
        unsigned char c = (unsigned char)s[i];
        out += (c >= 32 && c < 127) ? (char)c : '?';
    }
    if (s.size() > 200) out += "...";
    return out;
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

void ScoreServer::Refuse(const httplib::Request& req, httplib::Response& res, int status, const char* why) {
    Log("refused %d %s: %s", status, req.remote_addr.c_str(), why);
    res.status = status;
    res.set_content(std::string(why) + "\n", "text/plain");
}

bool ScoreServer::Start(const ServerOptions& opts) {
    options = opts;
    scrambler.Build(kQuellorKeyword, kQuellorGameNum);
    limiter.rate = opts.rate;
    limiter.burst = opts.burst;
    if (!book.Start(opts.db, opts.fullSync)) {
        error = "cannot open database " + LoggableWhere(opts.db) + ": " + book.error;
        return false;
    }
    std::string web = opts.web.empty() ? DefaultWebDir() : opts.web;
    if (!assets.Load(web)) Log("the pages go without their pictures and styles: %s", assets.error.c_str());
    int threads = opts.threads > 0 ? opts.threads : 64;
    http.new_task_queue = [threads] { return new httplib::ThreadPool((size_t)threads); };
    // The library would also set SO_REUSEPORT, letting a second server start
    // on a port that is taken and share its traffic, with its own database.
    // Reusing the address of a closed socket is all a restart needs.
    http.set_socket_options([](int sock) {
        int one = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    });
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_payload_max_length(4096);

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.target.size() > kMaxTarget) {
            Refuse(req, res, 414, "request target too long");
            return httplib::Server::HandlerResponse::Handled;
        }
        size_t headerBytes = 0;
        for (const auto& h : req.headers) headerBytes += h.first.size() + h.second.size() + 4;
        if (req.headers.size() > kMaxHeaders || headerBytes > kMaxHeaderBytes) {
            Refuse(req, res, 431, "too many or too large headers");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get("/Scores.php", [this](const httplib::Request& req, httplib::Response& res) {
        HandleScores(req, res);
    });
    // A fixed answer for health checks (and the load test's ceiling).
    http.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
    });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { HandleWeb(req, res); });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        Log("%s %d %s %s", req.remote_addr.c_str(), res.status, req.method.c_str(),
            LogSafe(req.target).c_str());
    });

    if (opts.port == 0) {
        port = http.bind_to_any_port(opts.host);
        if (port <= 0) port = 0;
    } else {
        port = http.bind_to_port(opts.host, opts.port) ? opts.port : 0;
    }
    if (port == 0) {
        error = "cannot listen on " + opts.host + ":" + std::to_string(opts.port);
        book.Stop();
        return false;
    }
    // A burst of new connections must not overflow the accept queue.
    ::listen(http.ListenSocket(), 1024);
    Log("listening on %s:%d, database %s (%s sync)", opts.host.c_str(), port, LoggableWhere(opts.db).c_str(),
        opts.fullSync ? "full" : "normal");
    return true;
}

void ScoreServer::Run() {
    if (!stopRequested_) http.listen_after_bind();
    // Every request under way has been answered by now.
    book.Stop();
    Log("stopped, database closed");
    runFinished_ = true;
}

// The library ignores a stop that comes before its accept loop runs, so a
// signal during start-up is held until the loop is there to end.
void ScoreServer::Stop() {
    stopRequested_ = true;
    while (!runFinished_) {
        if (http.is_running()) {
            http.stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ScoreServer::HandleScores(const httplib::Request& req, httplib::Response& res) {
    std::unordered_map<std::string, std::string> params;
    if (!SplitQuery(req.target, params)) return Refuse(req, res, 400, "repeated parameter");
    auto game = params.find("Game");
    auto score = params.find("Score");
    if (game == params.end() || score == params.end()) return Refuse(req, res, 400, "missing Game or Score");
    if (game->second != "0558") return Refuse(req, res, 400, "wrong game");
    if (!limiter.Allow(req.remote_addr, NowSeconds())) return Refuse(req, res, 429, "too many submissions");

    ScoreRecord rec;
    const char* why = "bad record";
    // The raw text after "Score=": the library's decoding would turn a "+"
    // or "%" that the record never escapes into something else.
    if (!DecodeSubmission(score->second, scrambler, rec, &why)) return Refuse(req, res, 400, why);

    std::string payload;
    if (!book.Submit(rec, payload)) {
        Log("could not store a record from %s: %s", req.remote_addr.c_str(), payload.c_str());
        res.status = 503;
        res.set_content("could not store the score\n", "text/plain");
        return;
    }
    webCache.Clear();  // the pages show the new score at once
    // Both markers travel in one body write, so the game finds them in one
    // receive.
    res.set_content(std::string(kDataMarker) + payload + kEndMarker, "text/plain");
}

void ScoreServer::HandleWeb(const httplib::Request& req, httplib::Response& res) {
    WebRequest web = WebRequest::Parse(req.method, req.target);
    for (const auto& h : req.headers) {
        std::string name = h.first;
        for (char& c : name) c = (char)std::tolower((unsigned char)c);
        std::string& value = web.headers[name];
        value += (value.empty() ? "" : ", ") + h.second;
    }
    WebReply reply = ServeWeb(web, book, assets, &webCache);
    res.status = reply.status;
    for (const auto& h : reply.headers) res.set_header(h.first, h.second);
    if (reply.status != 304) res.set_content(reply.body, reply.contentType);
}
