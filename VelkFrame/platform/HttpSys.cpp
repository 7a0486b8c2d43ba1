// The framework's HTTP client: one GET per call, "Connection: close", the
// reply read until the server closes, the payload cut out between two text
// markers. Every wait is bounded, and the game runs its exchanges on a
// worker thread so that not even a bounded wait reaches the frame.
//
// Why a worker running the blocking exchange rather than non-blocking
// sockets stepped once per pass: the name lookup (getaddrinfo) has no
// non-blocking form, so some thread has to wait for it anyway; and one
// straight sequence of steps, with its limits as plain deadlines, is far
// easier to keep right than a state machine spread over frames. The worker
// owns all it touches (HttpJob, shared with the caller), so a caller that
// leaves mid-exchange simply lets go of its share.
#include "ScoreProtocol.h"
#include "VelkSys.h"

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

struct HttpJob {
    // Set by the caller before the exchange starts, read-only afterwards.
    string address, path;
    bool limited = true;  // false: blocking connect without a time limit
    int recvLimitMs = 5000, totalLimitMs = 10000, maxBytes = 1 << 20;
    std::function<string(const string& host, const string& request)> transport;
    int (*lookup)(const char*, const char*, const addrinfo*, addrinfo**) = getaddrinfo;

    // Written by whoever runs the exchange; read by the caller once done.
    char buffer[10000] = {};
    string html, grabbed;
    int marker = 0;
    // Log lines in order: true for a numbered log line, false for a plain
    // line on standard output.
    std::vector<std::pair<bool, string>> log;
    std::atomic<bool> done{false};

    // Set by the caller to end the exchange early. The socket is published
    // under fdLock so that the caller can shut it down (waking any wait on
    // it) without ever racing its close.
    std::atomic<bool> cancelled{false};
    std::mutex fdLock;
    int fd = -1;
};

int (*HostLookup)(const char* host, const char* service, const struct addrinfo* hints,
                  struct addrinfo** result) = getaddrinfo;

namespace {

const int kDefaultPort = 80;
const int kConnectLimitMs = 3000;  // 3 s and 3 µs, rounded to what poll takes

long long NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool EndsWith(const string& s, const char* tail, size_t len) {
    return s.size() >= len && s.compare(s.size() - len, len, tail) == 0;
}

// A request line or header must never carry a line break or a NUL: that
// would let a caller's text add headers of its own.
bool SafeForRequest(const string& s) {
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// "host", "host:port", "[v6 address]" or "[v6 address]:port". Port 80 when
// absent; false for a port that is not a number from 1 to 65535, an empty
// host or brackets around anything but an address.
bool SplitHostPort(const string& address, string& host, int& port) {
    port = kDefaultPort;
    string rest;
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        if (close == string::npos) return false;
        host = address.substr(1, close - 1);
        rest = address.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') return false;
        if (host.find_first_not_of("0123456789abcdefABCDEF:.") != string::npos) return false;
    } else {
        size_t colon = address.rfind(':');
        host = address.substr(0, colon);
        if (colon != string::npos) rest = address.substr(colon);
    }
    if (!rest.empty()) {
        string digits = rest.substr(1);
        if (digits.empty() || digits.size() > 5) return false;
        long value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        port = (int)value;
    }
    return !host.empty();
}

// One receive's bytes. Every chunk starts afresh, so both markers and the
// payload must arrive in the same receive. Only text, carriage returns and
// line feeds are kept. A marker counts where it completes, so an end marker
// that stood before the start marker cannot cut the payload short.
void ParseChunk(string& html, string& grabbed, int& state, const char* bytes, int count) {
    html.clear();
    state = 0;
    const size_t dataLen = sizeof kDataMarker - 1;
    const size_t endLen = sizeof kEndMarker - 1;
    for (int i = 0; i < count; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        if (!((c >= 32 && c <= 127) || c == '\r' || c == '\n')) continue;
        html += (char)c;
        if (state == 1) grabbed += (char)c;
        if (state == 0 && EndsWith(html, kDataMarker, dataLen)) {
            state = 1;
        } else if (state == 1 && EndsWith(html, kEndMarker, endLen)) {
            state = 2;
            grabbed.erase(grabbed.size() >= endLen ? grabbed.size() - endLen : 0);
        }
    }
}

// The threads exchanges and lookups run on. Nobody waits for one while the
// game runs, but every thread that has finished is joined, the next time one
// starts and when the program closes: a thread still on its way out when the
// process ends trips up leak checkers, and one that is done has no reason to
// outlive its work.
struct Worker {
    pthread_t thread;
    std::shared_ptr<std::atomic<bool>> finished;
};
struct WorkerList {
    std::mutex lock;
    std::vector<Worker> threads;
};

// Made once and never destroyed: an exchange still running when the program
// ends (a lookup left behind, or a program that never closed the framework)
// starts and joins threads through this list while static objects are being
// torn down around it.
WorkerList& Workers() {
    static WorkerList* list = new WorkerList;
    return *list;
}

void JoinFinishedWorkers() {
    WorkerList& w = Workers();
    std::lock_guard<std::mutex> g(w.lock);
    for (size_t i = 0; i < w.threads.size();) {
        if (w.threads[i].finished->load()) {
            pthread_join(w.threads[i].thread, nullptr);
            w.threads[i] = w.threads.back();
            w.threads.pop_back();
        } else {
            ++i;
        }
    }
}

// Runs fn(state) on a thread of its own that holds its own share of state.
// False when no thread could be made.
template <class T>
bool StartDetached(void (*fn)(T&), std::shared_ptr<T> state) {
    JoinFinishedWorkers();
    struct Start {
        void (*fn)(T&);
        std::shared_ptr<T> state;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto* start = new Start{fn, std::move(state), finished};
    pthread_t thread;
    int rc = pthread_create(
        &thread, nullptr,
        [](void* arg) -> void* {
            Start* s = static_cast<Start*>(arg);
            std::shared_ptr<std::atomic<bool>> done = s->finished;
            s->fn(*s->state);
            delete s;
            done->store(true);  // the last thing the thread does
            return nullptr;
        },
        start);
    if (rc != 0) {
        delete start;
        return false;
    }
    WorkerList& w = Workers();
    std::lock_guard<std::mutex> g(w.lock);
    w.threads.push_back({thread, finished});
    return true;
}

// A name lookup on a thread of its own: getaddrinfo cannot be given a time
// limit or be interrupted, so the exchange waits for it only as long as its
// deadline allows and then leaves it behind. Whoever finishes last frees
// the addresses.
struct Lookup {
    std::mutex m;
    std::condition_variable cv;
    string host, service;
    int (*lookup)(const char*, const char*, const addrinfo*, addrinfo**) = getaddrinfo;
    bool finished = false, abandoned = false;
    addrinfo* list = nullptr;
};

void RunLookup(Lookup& l) {
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;  // IPv6 addresses as well as IPv4
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (l.lookup(l.host.c_str(), l.service.c_str(), &hints, &list) != 0) list = nullptr;
    std::lock_guard<std::mutex> g(l.m);
    if (l.abandoned) {
        if (list) freeaddrinfo(list);
        return;
    }
    l.list = list;
    l.finished = true;
    l.cv.notify_all();
}

// The addresses of host (to be freed with freeaddrinfo), or nullptr when it
// does not resolve, the deadline passes first (late is then set) or the
// exchange is cancelled.
addrinfo* Resolve(HttpJob& job, const string& host, int port, long long deadline, bool& late) {
    auto l = std::make_shared<Lookup>();
    l->host = host;
    l->service = std::to_string(port);
    l->lookup = job.lookup;
    if (!StartDetached(RunLookup, l)) return nullptr;
    std::unique_lock<std::mutex> g(l->m);
    while (!l->finished) {
        long long left = deadline - NowMs();
        if (left <= 0 || job.cancelled) {
            late = left <= 0;
            l->abandoned = true;
            return nullptr;
        }
        // Short slices, so that a cancelled exchange stops waiting soon.
        l->cv.wait_for(g, std::chrono::milliseconds(std::min(left, 50LL)));
    }
    addrinfo* list = l->list;
    l->list = nullptr;
    return list;
}

// The socket becomes the job's, unless the exchange has been cancelled.
bool Publish(HttpJob& job, int fd) {
    std::lock_guard<std::mutex> g(job.fdLock);
    if (job.cancelled) return false;
    job.fd = fd;
    return true;
}

void Release(HttpJob& job, int fd) {
    std::lock_guard<std::mutex> g(job.fdLock);
    job.fd = -1;
    close(fd);
}

void SendAll(int fd, const string& request) {
    size_t sent = 0;
    while (sent < request.size()) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the receive loop then finds nothing
        sent += (size_t)n;
    }
}

// Tries every address of the lookup in turn (a name may have an IPv6 and an
// IPv4 address, and the server may listen on only one), the bounded variant
// within one shared connection limit. Returns the connected socket, or -1
// after recording the failure the way each variant reports it.
int Connect(HttpJob& job, const addrinfo* list, long long deadline) {
    long long connectEnd = std::min(NowMs() + kConnectLimitMs, deadline);
    for (const addrinfo* ai = list; ai && !job.cancelled; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        if (!Publish(job, fd)) {
            close(fd);
            return -1;
        }
        if (!job.limited) {
            if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
            Release(job, fd);
            continue;
        }
        int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        bool ok = connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS) {
            for (;;) {
                long long left = connectEnd - NowMs();
                if (left <= 0) break;
                pollfd p = {fd, POLLOUT, 0};
                int ready = poll(&p, 1, (int)left);
                if (ready < 0 && errno == EINTR) continue;
                if (ready == 1) {
                    // Writable also means "failed": a refused connection must
                    // not be taken for an open one.
                    int err = 0;
                    socklen_t len = sizeof err;
                    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                }
                break;
            }
        }
        if (ok) {
            fcntl(fd, F_SETFL, flags);
            return fd;
        }
        Release(job, fd);
    }
    if (job.cancelled) return -1;
    if (job.limited)
        // One line between blank ones: the text itself ends without a newline.
        job.log.push_back({false, "\n-=Unable to Connect=-"});
    else
        job.log.push_back({false, "Could not connect"});
    return -1;
}

// The whole exchange. Touches nothing but the job, so it may run on any
// thread.
void RunExchange(HttpJob& job) {
    job.grabbed.clear();
    job.html.clear();
    job.marker = 0;
    string host;
    int port = kDefaultPort;
    if (!SplitHostPort(job.address, host, port) || !SafeForRequest(job.address) || !SafeForRequest(job.path)) {
        job.log.push_back({true, "Bad HTTP request refused"});
        return;
    }
    string request = "GET /" + job.path + " HTTP/1.1\r\nHost: " + job.address +
                     "\r\nConnection: close\r\n\r\n";

    if (job.transport) {
        string reply = job.transport(job.address, request);
        size_t limit = std::min(reply.size(), (size_t)job.maxBytes);
        for (size_t at = 0; at < limit; at += sizeof job.buffer) {
            size_t n = std::min(limit - at, sizeof job.buffer);
            std::memcpy(job.buffer, reply.data() + at, n);
            ParseChunk(job.html, job.grabbed, job.marker, job.buffer, (int)n);
        }
        return;
    }

    // Lookup, connection and reply all count against the one limit.
    long long start = NowMs();
    long long deadline = start + job.totalLimitMs;
    bool late = false;
    addrinfo* list = Resolve(job, host, port, deadline, late);
    if (!list) {
        // A name that does not exist is no news; one that takes this long is.
        if (late) job.log.push_back({true, "HTTP server name not found in time"});
        return;
    }
    int fd = Connect(job, list, deadline);
    freeaddrinfo(list);
    if (fd < 0) return;
    timeval sendLimit = {job.recvLimitMs / 1000, (job.recvLimitMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    SendAll(fd, request);

    long long received = 0;
    while (!job.cancelled) {
        long long left = deadline - NowMs();
        if (left <= 0) {
            job.log.push_back({true, "HTTP reply took too long"});
            break;
        }
        int wait = (int)(left < job.recvLimitMs ? left : job.recvLimitMs);
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            // A wait cut short by the exchange's own deadline is that
            // deadline, not the server falling silent.
            job.log.push_back({true, left <= job.recvLimitMs && ready == 0 ? "HTTP reply took too long"
                                                                          : "HTTP server stopped answering"});
            break;
        }
        ssize_t n = recv(fd, job.buffer, sizeof job.buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ParseChunk(job.html, job.grabbed, job.marker, job.buffer, (int)n);
        received += n;
        if (received >= job.maxBytes) {
            job.log.push_back({true, "HTTP reply too long"});
            break;
        }
    }
    Release(job, fd);
}

void RunInBackground(HttpJob& job) {
    RunExchange(job);
    job.done = true;
}

std::shared_ptr<HttpJob> NewJob(const VelkSys& sys, const string& address, const string& path, bool limited) {
    auto job = std::make_shared<HttpJob>();
    job->address = address;
    job->path = path;
    job->limited = limited;
    job->recvLimitMs = sys.URLRecvLimitMs;
    job->totalLimitMs = sys.URLTotalLimitMs;
    job->maxBytes = sys.URLMaxBytes;
    job->transport = sys.URLTransport;
    job->lookup = HostLookup;
    return job;
}

// Hands a finished exchange's results over and prints its log lines, on
// the caller's thread.
void Deliver(VelkSys& sys, HttpJob& job) {
    sys.URLGrabbed = job.grabbed;
    sys.website_HTML = job.html;
    sys.URLMarkerState = job.marker;
    for (const auto& line : job.log) {
        if (line.first)
            sys.Debuglog(line.second.c_str());
        else
            LogWrite((line.second + "\n").c_str());
    }
}

void RunHere(VelkSys& sys, const string& address, const string& path, bool limited) {
    sys.URLStart();
    std::shared_ptr<HttpJob> job = NewJob(sys, address, path, limited);
    RunExchange(*job);
    Deliver(sys, *job);
}

}  // namespace

void VelkSys::URLStart() {
    URLGrabbed.clear();
    website_HTML.clear();
    URLMarkerState = 0;
}

void VelkSys::URLChunk(const char* bytes, int count) {
    ParseChunk(website_HTML, URLGrabbed, URLMarkerState, bytes, count);
}

void VelkSys::URLData(string host, string path) { RunHere(*this, host, path, true); }

void VelkSys::URLDataOld(string host, string path) { RunHere(*this, host, path, false); }

int VelkSys::URLDataStart(string host, string path) {
    if (URLJob) return 0;
    URLStart();
    URLJob = NewJob(*this, host, path, true);
    if (!StartDetached(RunInBackground, URLJob)) {
        URLJob->log.push_back({true, "HTTP exchange could not start"});
        URLJob->done = true;
    }
    return 1;
}

int VelkSys::URLDataBusy() { return URLJob ? 1 : 0; }

int VelkSys::URLDataFinished() {
    if (!URLJob || !URLJob->done) return 0;
    std::shared_ptr<HttpJob> job = std::move(URLJob);
    URLJob.reset();
    Deliver(*this, *job);
    return 1;
}

void VelkSys::URLDataAbandon() {
    if (!URLJob) return;
    URLJob->cancelled = true;
    {
        std::lock_guard<std::mutex> g(URLJob->fdLock);
        // Wakes the worker out of any wait on the socket; it closes the
        // socket itself.
        if (URLJob->fd >= 0) shutdown(URLJob->fd, SHUT_RDWR);
    }
    URLJob.reset();
}

void VelkSys::URLWorkersEnd(int waitMs) {
    // An abandoned exchange has had its socket shut down and ends at once;
    // only a name lookup can be stuck (getaddrinfo cannot be interrupted).
    // That one is left behind after the wait rather than holding up the quit.
    long long until = NowMs() + waitMs;
    for (;;) {
        JoinFinishedWorkers();
        {
            WorkerList& w = Workers();
            std::lock_guard<std::mutex> g(w.lock);
            if (w.threads.empty()) return;
            if (NowMs() >= until) {
                for (const Worker& t : w.threads) pthread_detach(t.thread);
                w.threads.clear();
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

string VelkSys::SystemUsername() { return "Enter Your Name"; }

// QUELLOR_SCORE_SERVER names the score server as "host" or "host:port"; a
// value we could not use is reported once and the default is taken instead.
string VelkSys::ScoreServerSys() {
    const char* env = std::getenv("QUELLOR_SCORE_SERVER");
    if (!env || !*env) return "localhost";
    string value = env;
    string host;
    int port = 0;
    bool ok = SplitHostPort(value, host, port);
    // A bracketed IPv6 address has been checked by SplitHostPort already.
    bool bracketed = value[0] == '[';
    for (char c : host)
        if (!bracketed && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-'))
            ok = false;
    if (!ok) {
        Debuglog(fstrSys("Bad QUELLOR_SCORE_SERVER '%.200s', using localhost", env));
        return "localhost";
    }
    return value;
}

// xdg-open is started directly with the URL as its one argument: no shell
// ever reads the URL, so its characters cannot run commands. The middle
// process exits at once so the browser's launcher is never left a zombie.
int VelkSys::OpenBrowserSys(const char* url) {
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
