// The framework's HTTP client: one GET per call, "Connection: close", the
// reply read until the server closes, the payload cut out between two text
// markers. It runs on the game's only thread, so every wait is bounded.
#include "VelkSys.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kDataMarker[] = "[-\r\nData-]";
const char kEndMarker[] = "[-\r\nEnd-]";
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

// "host" or "host:port". Port 80 when absent; false for a port that is not
// a number from 1 to 65535 or an empty host.
bool SplitHostPort(const string& address, string& host, int& port) {
    host = address;
    port = kDefaultPort;
    size_t colon = address.rfind(':');
    if (colon != string::npos) {
        host = address.substr(0, colon);
        string digits = address.substr(colon + 1);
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

void SendAll(int fd, const string& request) {
    size_t sent = 0;
    while (sent < request.size()) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the receive loop then finds nothing
        sent += (size_t)n;
    }
}

// Connects within the limit (or blocking, for URLDataOld). Returns the socket
// or -1 after printing the failure the way each variant reports it.
int Connect(const sockaddr_in& addr, bool limited) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (!limited) {
        if (connect(fd, (const sockaddr*)&addr, sizeof addr) != 0) {
            std::puts("Could not connect");
            close(fd);
            return -1;
        }
        return fd;
    }
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = connect(fd, (const sockaddr*)&addr, sizeof addr);
    bool ok = rc == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, kConnectLimitMs) == 1) {
            // Writable also means "failed": a refused connection must not be
            // taken for an open one.
            int err = 0;
            socklen_t len = sizeof err;
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    if (!ok) {
        std::fputs("\n-=Unable to Connect=-\n", stdout);
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, flags);
    return fd;
}

}  // namespace

void VelkSys::URLStart() {
    URLGrabbed.clear();
    website_HTML.clear();
    URLMarkerState = 0;
}

// One receive's bytes. Every chunk starts afresh, so both markers and the
// payload must arrive in the same receive. Only text, carriage returns and
// line feeds are kept. A marker counts where it completes, so an end marker
// that stood before the start marker cannot cut the payload short.
void VelkSys::URLChunk(const char* bytes, int count) {
    website_HTML.clear();
    URLMarkerState = 0;
    const size_t dataLen = sizeof kDataMarker - 1;
    const size_t endLen = sizeof kEndMarker - 1;
    for (int i = 0; i < count; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        if (!((c >= 32 && c <= 127) || c == '\r' || c == '\n')) continue;
        website_HTML += (char)c;
        if (URLMarkerState == 1) URLGrabbed += (char)c;
        if (URLMarkerState == 0 && EndsWith(website_HTML, kDataMarker, dataLen)) {
            URLMarkerState = 1;
        } else if (URLMarkerState == 1 && EndsWith(website_HTML, kEndMarker, endLen)) {
            URLMarkerState = 2;
            URLGrabbed.erase(URLGrabbed.size() >= endLen ? URLGrabbed.size() - endLen : 0);
        }
    }
}

static void Exchange(VelkSys& sys, const string& address, const string& path, bool limited) {
    sys.URLStart();
    string host;
    int port = kDefaultPort;
    if (!SplitHostPort(address, host, port) || !SafeForRequest(address) || !SafeForRequest(path)) {
        sys.Debuglog("Bad HTTP request refused");
        return;
    }
    string request = "GET /" + path + " HTTP/1.1\r\nHost: " + address +
                     "\r\nConnection: close\r\n\r\n";

    if (sys.URLTransport) {
        string reply = sys.URLTransport(address, request);
        size_t limit = std::min(reply.size(), (size_t)sys.URLMaxBytes);
        for (size_t at = 0; at < limit; at += sizeof sys.webBuffer) {
            size_t n = std::min(limit - at, sizeof sys.webBuffer);
            std::memcpy(sys.webBuffer, reply.data() + at, n);
            sys.URLChunk(sys.webBuffer, (int)n);
        }
        return;
    }

    hostent* he = gethostbyname(host.c_str());
    if (!he || he->h_addrtype != AF_INET || !he->h_addr_list[0]) return;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    std::memcpy(&addr.sin_addr, he->h_addr_list[0], sizeof addr.sin_addr);

    int fd = Connect(addr, limited);
    if (fd < 0) return;
    long long start = NowMs();
    timeval sendLimit = {sys.URLRecvLimitMs / 1000, (sys.URLRecvLimitMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    SendAll(fd, request);

    long long received = 0;
    for (;;) {
        long long left = sys.URLTotalLimitMs - (NowMs() - start);
        if (left <= 0) {
            sys.Debuglog("HTTP reply took too long");
            break;
        }
        int wait = (int)(left < sys.URLRecvLimitMs ? left : sys.URLRecvLimitMs);
        pollfd p = {fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            sys.Debuglog("HTTP server stopped answering");
            break;
        }
        ssize_t n = recv(fd, sys.webBuffer, sizeof sys.webBuffer, 0);
        if (n <= 0) break;
        sys.URLChunk(sys.webBuffer, (int)n);
        received += n;
        if (received >= sys.URLMaxBytes) {
            sys.Debuglog("HTTP reply too long");
            break;
        }
    }
    close(fd);
}

void VelkSys::URLData(string host, string path) { Exchange(*this, host, path, true); }

void VelkSys::URLDataOld(string host, string path) { Exchange(*this, host, path, false); }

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
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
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
