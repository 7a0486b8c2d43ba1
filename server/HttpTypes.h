// What the HTTP layer hands the routes and what it takes back: plain data,
// nothing of the library that carries it, so that a route is a function of
// a request and the tests can call it directly.
#pragma once

#include <string>
#include <utility>
#include <vector>

class HttpRequest {
public:
    std::string method;
    std::string target;  // as sent: path and raw query, nothing decoded
    std::string path;    // target up to "?"
    std::string query;   // target after "?" (empty without one)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string peer;    // the address the connection came from
    std::string client;  // the player's address: peer, or what a trusted proxy says

    // The first header of that name (case-insensitive), or nullptr.
    const std::string* Header(const std::string& name) const;
};

class HttpReply {
public:
    int status = 200;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool close = false;  // end the connection after this reply
};
