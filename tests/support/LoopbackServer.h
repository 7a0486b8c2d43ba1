// A one-connection TCP server on 127.0.0.1 (or ::1) for client tests: it
// records the request bytes up to the blank line, then plays a script (reply
// chunks, pauses, or silence) and closes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Step {
        std::string bytes;  // sent in one write
        int pauseMs = 0;    // waited before the write
    };
    std::vector<Step> script;
    bool stallForever = false;   // accept, read, then never answer
    int dripMs = 0;              // >0: after the script, one byte every dripMs until the peer leaves
    bool flood = false;          // after the script, send without end until the peer leaves
    std::string request;         // what the client sent, up to and including the blank line
    std::atomic<bool> accepted{false};
    std::atomic<bool> peerLeft{false};  // the client closed while the server stalled
    int port = 0;
    bool v6 = false;

    explicit LoopbackServer(bool ipv6 = false) : v6(ipv6) {
        listener_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (v6) {
            sockaddr_in6 addr = {};
            addr.sin6_family = AF_INET6;
            addr.sin6_addr = in6addr_loopback;
            bind(listener_, (sockaddr*)&addr, sizeof addr);
            socklen_t len = sizeof addr;
            listen(listener_, 4);
            getsockname(listener_, (sockaddr*)&addr, &len);
            port = ntohs(addr.sin6_port);
        } else {
            sockaddr_in addr = {};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(listener_, (sockaddr*)&addr, sizeof addr);
            listen(listener_, 4);
            socklen_t len = sizeof addr;
            getsockname(listener_, (sockaddr*)&addr, &len);
            port = ntohs(addr.sin_port);
        }
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    std::string Address() const { return (v6 ? "[::1]:" : "127.0.0.1:") + std::to_string(port); }

    void Start() { thread_ = std::thread([this] { Run(); }); }

    // Waits for the server thread to finish its script (or gives up).
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    void Run() {
        pollfd p = {listener_, POLLIN, 0};
        for (int waited = 0; waited < 20000 && !stop_; waited += 50)
            if (poll(&p, 1, 50) == 1) break;
        if (!(p.revents & POLLIN)) return;
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        accepted = true;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd r = {fd, POLLIN, 0};
            if (poll(&r, 1, 5000) != 1) break;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, (size_t)n);
        }
        if (stallForever) {
            while (!stop_) {  // hold the connection open, say nothing
                char c;
                pollfd r = {fd, POLLIN, 0};
                if (poll(&r, 1, 50) == 1 && recv(fd, &c, 1, 0) <= 0) {
                    peerLeft = true;
                    break;
                }
            }
        } else {
            for (const Step& s : script) {
                if (s.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(s.pauseMs));
                send(fd, s.bytes.data(), s.bytes.size(), MSG_NOSIGNAL);
            }
            std::string block(65536, 'z');
            while (flood && !stop_)
                if (send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
            while (dripMs > 0 && !stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
                if (send(fd, "x", 1, MSG_NOSIGNAL) <= 0) break;
            }
        }
        close(fd);
    }
};
