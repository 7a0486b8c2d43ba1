#include "HttpFront.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

const std::string* HttpRequest::Header(const std::string& name) const {
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return &h.second;
    return nullptr;
}

using Clock = std::chrono::steady_clock;

// One open connection. Its request deadline runs from when it opened or
// finished its last reply until its request line and headers are all in.
class HttpFront::Conn {
public:
    std::string peer;
    bool trusted = false;  // a proxy we take X-Forwarded-For from
    int fd = -1;
    Clock::time_point start;
    bool reading = true;   // waiting for (the rest of) a request's head
    bool cut = false;
    std::string counted;   // the address this connection counts for ("" none)
    Pending* pending = nullptr;  // the request under way, freed at the latest with the connection
};

// One request from its request line to its reply.
class HttpFront::Pending {
public:
    HttpFront* front = nullptr;
    MHD_Connection* connection = nullptr;
    HttpRequest request;
    HttpReply reply;
    std::string body;
    bool started = false;  // the handler has been asked
    bool ready = false;    // a worker has put the reply here
    bool tooLarge = false;
};

namespace {

std::string AddressText(const sockaddr* addr) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (addr->sa_family == AF_INET)
        inet_ntop(AF_INET, &((const sockaddr_in*)addr)->sin_addr, text, sizeof text);
    else if (addr->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &((const sockaddr_in6*)addr)->sin6_addr, text, sizeof text);
    return text;
}

bool IsAddress(const std::string& text) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buf) == 1 || inet_pton(AF_INET6, text.c_str(), buf) == 1;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

std::string HttpFront::ClientAddress(const std::string& peer, const std::string* forwarded,
                                     const std::set<std::string>& trusted) {
    if (!forwarded || !trusted.count(peer)) return peer;
    // Only the last entry is the proxy's own word; earlier ones are
    // whatever the client claimed.
    size_t comma = forwarded->rfind(',');
    std::string last = Trim(comma == std::string::npos ? *forwarded : forwarded->substr(comma + 1));
    return IsAddress(last) ? last : peer;
}

// The library's callbacks, with the exact types it expects.
class HttpCallbacks {
public:
    static MHD_Result Accept(void* cls, const sockaddr* addr, socklen_t) {
        HttpFront* f = (HttpFront*)cls;
        std::string peer = AddressText(addr);
        if (f->trustedProxies.count(peer)) return MHD_YES;
        std::lock_guard<std::mutex> lock(f->mu_);
        auto it = f->perAddress_.find(peer);
        if (it != f->perAddress_.end() && it->second >= f->limits.perAddress) {
            ++f->refusedAccepts_[peer];
            return MHD_NO;
        }
        return MHD_YES;
    }

    static void Notify(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
        HttpFront* f = (HttpFront*)cls;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* conn = new HttpFront::Conn();
            const MHD_ConnectionInfo* fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
            const MHD_ConnectionInfo* addr = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            conn->fd = fd ? fd->connect_fd : -1;
            conn->peer = addr ? AddressText(addr->client_addr) : "?";
            conn->trusted = f->trustedProxies.count(conn->peer) > 0;
            conn->start = Clock::now();
            std::lock_guard<std::mutex> lock(f->mu_);
            if (!conn->trusted) {
                conn->counted = conn->peer;
                f->Count(conn->counted, 1);
            }
            ++f->open_;
            f->conns_[conn] = true;
            *socketContext = conn;
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            // Called before the library closes the socket: once the entry is
            // gone the reaper can no longer touch a number that may be reused.
            auto* conn = (HttpFront::Conn*)*socketContext;
            if (!conn) return;
            // A request cut off before its head was complete never reaches
            // the completion callback.
            delete conn->pending;
            {
                std::lock_guard<std::mutex> lock(f->mu_);
                f->conns_.erase(conn);
                f->Count(conn->counted, -1);
                --f->open_;
            }
            delete conn;
            *socketContext = nullptr;
        }
    }

    static HttpFront::Conn* ConnOf(MHD_Connection* c) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? (HttpFront::Conn*)info->socket_context : nullptr;
    }

    // The request line as it came, before the library takes it apart: the
    // score record must be read raw, never decoded.
    static void* UriLog(void* cls, const char* uri, MHD_Connection* c) {
        auto* p = new HttpFront::Pending();
        p->front = (HttpFront*)cls;
        p->connection = c;
        p->request.target = uri ? uri : "";
        if (HttpFront::Conn* conn = ConnOf(c)) {
            delete conn->pending;  // (none: the last request completed)
            conn->pending = p;
        }
        return p;
    }

    // Leaves every value as sent; the routes decode what they need.
    static size_t Unescape(void*, MHD_Connection*, char* s) { return std::strlen(s); }

    static void Completed(void* cls, MHD_Connection* c, void** reqCls, MHD_RequestTerminationCode) {
        HttpFront* f = (HttpFront*)cls;
        auto* p = (HttpFront::Pending*)*reqCls;
        HttpFront::Conn* conn = ConnOf(c);
        if (conn && conn->pending == p) conn->pending = nullptr;
        delete p;
        *reqCls = nullptr;
        // The next request on this connection gets a deadline of its own.
        std::lock_guard<std::mutex> lock(f->mu_);
        if (conn) {
            conn->reading = true;
            conn->start = Clock::now();
        }
    }

    static MHD_Result Header(void* cls, MHD_ValueKind, const char* key, const char* value) {
        auto* req = (HttpRequest*)cls;
        req->headers.emplace_back(key ? key : "", value ? value : "");
        return MHD_YES;
    }

    static MHD_Result Access(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                             const char* upload, size_t* uploadSize, void** reqCls) {
        HttpFront* f = (HttpFront*)cls;
        auto* p = (HttpFront::Pending*)*reqCls;
        if (!p) return MHD_NO;  // no request line seen: cannot happen
        if (p->ready) {
            p->ready = false;
            --f->parked_;
            return (MHD_Result)f->Answer(c, p, p->reply);
        }
        if (!p->started && p->request.method.empty()) {
            // The head is complete: the deadline is met.
            HttpFront::Conn* conn = ConnOf(c);
            {
                std::lock_guard<std::mutex> lock(f->mu_);
                if (conn) conn->reading = false;
            }
            HttpRequest& r = p->request;
            r.method = method ? method : "";
            size_t q = r.target.find('?');
            r.path = r.target.substr(0, q);
            r.query = q == std::string::npos ? "" : r.target.substr(q + 1);
            MHD_get_connection_values(c, MHD_HEADER_KIND, &HttpCallbacks::Header, &r);
            r.peer = conn ? conn->peer : "?";
            r.client = HttpFront::ClientAddress(r.peer, r.Header("X-Forwarded-For"), f->trustedProxies);
            if (conn && conn->trusted && r.client != r.peer) {
                // Behind the proxy the player's own address is what counts.
                std::lock_guard<std::mutex> lock(f->mu_);
                if (conn->counted != r.client) {
                    f->Count(conn->counted, -1);
                    conn->counted = r.client;
                    f->Count(conn->counted, 1);
                }
            }
            return MHD_YES;  // the body, if any, comes next
        }
        if (*uploadSize > 0) {
            if (p->body.size() + *uploadSize > f->limits.maxBody) p->tooLarge = true;
            if (!p->tooLarge) p->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (p->started) return MHD_YES;  // a worker has it
        p->started = true;

        HttpReply refusal;
        refusal.close = true;
        int openNow = 0, fromClient = 0;
        {
            std::lock_guard<std::mutex> lock(f->mu_);
            openNow = f->open_;
            auto it = f->perAddress_.find(p->request.client);
            fromClient = it == f->perAddress_.end() ? 0 : it->second;
        }
        if (p->tooLarge) {
            if (f->log) f->log("refused 413 " + p->request.client + ": request body too large");
            refusal.status = 413;  // with an empty body, as the server has always sent
            return (MHD_Result)f->Answer(c, p, refusal);
        } else if (openNow > f->limits.maxConnections) {
            refusal.status = 503;
            refusal.body = "server busy, try again later\n";
        } else if (fromClient > f->limits.perAddress) {
            refusal.status = 503;
            refusal.body = "too many connections from your address\n";
        } else if (f->quick && f->quick(p->request)) {
            HttpReply reply = f->handler(p->request);
            return (MHD_Result)f->Answer(c, p, reply);
        } else {
            ++f->parked_;
            MHD_suspend_connection(c);
            f->Enqueue(p);
            return MHD_YES;
        }
        if (f->log) {
            char line[160];
            std::snprintf(line, sizeof line, "refused %d %s: %s", refusal.status, p->request.client.c_str(),
                          refusal.body.substr(0, refusal.body.size() - 1).c_str());
            f->log(line);
        }
        return (MHD_Result)f->Answer(c, p, refusal);
    }

    // The library speaks up about every connection it drops; under attack
    // that would be a line per attacking connection. Known kinds are summed
    // up once a second; anything else is logged as it comes, up to ten
    // lines a second.
    static void ErrorLog(void* cls, const char* fmt, va_list ap) {
        HttpFront* f = (HttpFront*)cls;
        char line[512];
        std::vsnprintf(line, sizeof line, fmt, ap);
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        struct Kind {
            const char* starts;
            const char* summary;
        } kinds[] = {
            {"Connection was closed by remote side", "connection(s) closed before their request was complete"},
            {"Connection socket is closed", "connection(s) closed before their request was complete"},
            {"Error processing request (HTTP response code is 431",
             "request(s) refused with 431: headers beyond the connection's memory"},
            {"Error processing request (HTTP response code is 414",
             "request(s) refused with 414: request line beyond the connection's memory"},
        };
        std::string summary;
        for (const Kind& k : kinds)
            if (text.compare(0, std::strlen(k.starts), k.starts) == 0) summary = k.summary;
        {
            std::lock_guard<std::mutex> lock(f->mu_);
            if (!summary.empty() || f->libraryLines_ >= 10) {
                ++f->librarySummary_[summary.empty() ? "other messages from the HTTP library" : summary];
                return;
            }
            ++f->libraryLines_;
        }
        if (f->log) f->log("http: " + text);
    }
};

int HttpFront::Answer(MHD_Connection* c, Pending* p, const HttpReply& reply) {
    MHD_Response* res =
        MHD_create_response_from_buffer(reply.body.size(), (void*)reply.body.data(), MHD_RESPMEM_MUST_COPY);
    if (!res) return MHD_NO;
    MHD_add_response_header(res, "Content-Type", reply.contentType.c_str());
    for (const auto& h : reply.headers) MHD_add_response_header(res, h.first.c_str(), h.second.c_str());
    if (reply.close) MHD_add_response_header(res, "Connection", "close");
    MHD_Result ok = MHD_queue_response(c, (unsigned)reply.status, res);
    MHD_destroy_response(res);
    if (log) {
        std::string target;
        for (size_t i = 0; i < p->request.target.size() && i < 200; ++i) {
            unsigned char ch = (unsigned char)p->request.target[i];
            target += (ch >= 32 && ch < 127) ? (char)ch : '?';
        }
        if (p->request.target.size() > 200) target += "...";
        log(p->request.client + " " + std::to_string(reply.status) + " " + p->request.method + " " + target);
    }
    return ok;
}

void HttpFront::Count(const std::string& address, int delta) {
    if (address.empty()) return;
    int& n = perAddress_[address];
    n += delta;
    if (n <= 0) perAddress_.erase(address);
}

void HttpFront::Enqueue(Pending* p) {
    std::lock_guard<std::mutex> lock(workMu_);
    work_.push_back(p);
    ++busy_;
    workWake_.notify_one();
}

void HttpFront::WorkLoop() {
    std::unique_lock<std::mutex> lock(workMu_);
    for (;;) {
        workWake_.wait(lock, [&] { return workStop_ || !work_.empty(); });
        if (work_.empty()) return;  // stopping, and nothing left to answer
        Pending* p = work_.front();
        work_.pop_front();
        lock.unlock();
        p->reply = handler(p->request);
        p->ready = true;
        // The library calls the access handler again, on its own thread,
        // which then sends the reply.
        MHD_resume_connection(p->connection);
        lock.lock();
        if (--busy_ == 0) workIdle_.notify_all();
    }
}

// Cuts off connections whose request has not fully arrived in time. The
// socket is shut down, not closed: the library notices at once and closes
// it itself, with its own bookkeeping.
void HttpFront::ReapLoop() {
    std::unique_lock<std::mutex> wait(reaperMu_);
    while (!reaperStop_) {
        reaperWake_.wait_for(wait, std::chrono::milliseconds(100), [&] { return reaperStop_; });
        if (reaperStop_) break;
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(mu_);
            auto deadline = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(limits.requestSeconds));
            int cut = 0;
            std::string firstCut;
            for (auto& entry : conns_) {
                Conn* conn = entry.first;
                if (!conn->reading || conn->cut || conn->start > deadline || conn->fd < 0) continue;
                conn->cut = true;
                shutdown(conn->fd, SHUT_RDWR);
                if (cut++ == 0) firstCut = conn->peer;
            }
            // Summed up rather than a line each: an attack must not flood the log.
            if (cut > 0)
                lines.push_back("cut off " + std::to_string(cut) + " connection(s) that did not send a request within " +
                                std::to_string((int)limits.requestSeconds) + " s (first from " + firstCut + ")");
            if (Clock::now() - lastSummary_ >= std::chrono::seconds(1)) {
                for (const auto& r : refusedAccepts_)
                    lines.push_back("refused " + std::to_string(r.second) + " connection(s) from " + r.first +
                                    ": more than " + std::to_string(limits.perAddress) + " open");
                refusedAccepts_.clear();
                for (const auto& m : librarySummary_) lines.push_back("http: " + std::to_string(m.second) + " " + m.first);
                librarySummary_.clear();
                libraryLines_ = 0;
                lastSummary_ = Clock::now();
            }
        }
        if (log)
            for (const auto& l : lines) log(l);
    }
}

bool HttpFront::Start(const std::string& host, int port) {
    addrinfo hints = {}, *found = nullptr;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + host;
        return false;
    }
    sockaddr_storage bindAddr = {};
    std::memcpy(&bindAddr, found->ai_addr, found->ai_addrlen);
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (bindAddr.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
    freeaddrinfo(found);

    // Past the soft cap requests are answered 503; the library's own hard
    // cap, above it, only stops a flood of connections outright.
    unsigned hard = (unsigned)(limits.maxConnections + std::max(64, limits.maxConnections / 4));
    workStop_ = false;
    reaperStop_ = false;
    daemon_ = MHD_start_daemon(
        flags, 0, (MHD_AcceptPolicyCallback)&HttpCallbacks::Accept, this,
        (MHD_AccessHandlerCallback)&HttpCallbacks::Access, this,
        // First, so that the library's own complaints reach our log too.
        MHD_OPTION_EXTERNAL_LOGGER, &HttpCallbacks::ErrorLog, this,
        MHD_OPTION_SOCK_ADDR, (sockaddr*)&bindAddr,
        MHD_OPTION_THREAD_POOL_SIZE, (unsigned)std::max(1, limits.ioThreads),
        MHD_OPTION_CONNECTION_LIMIT, hard,
        MHD_OPTION_CONNECTION_TIMEOUT, limits.idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.connectionMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
        MHD_OPTION_NOTIFY_CONNECTION, &HttpCallbacks::Notify, this,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpCallbacks::UriLog, this,
        MHD_OPTION_UNESCAPE_CALLBACK, &HttpCallbacks::Unescape, this,
        MHD_OPTION_NOTIFY_COMPLETED, &HttpCallbacks::Completed, this,
        MHD_OPTION_END);
    if (!daemon_) {
        error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    for (int i = 0; i < std::max(1, limits.workers); ++i) workers_.emplace_back([this] { WorkLoop(); });
    reaper_ = std::thread([this] { ReapLoop(); });
    return true;
}

void HttpFront::Stop() {
    if (!daemon_) return;
    // No new connections; every parked request gets its answer; then the
    // library may close everything (it must not find a parked connection).
    MHD_quiesce_daemon(daemon_);
    {
        std::unique_lock<std::mutex> lock(workMu_);
        workIdle_.wait(lock, [&] { return busy_ == 0; });
        workStop_ = true;
    }
    workWake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    // Resumed connections are taken up by the library's threads; give them
    // a moment to send what the workers answered.
    for (int i = 0; i < 400 && parked_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard<std::mutex> lock(reaperMu_);
        reaperStop_ = true;
    }
    reaperWake_.notify_all();
    if (reaper_.joinable()) reaper_.join();
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}
