// Escaping for the public pages and the JSON API.
#include "Html.h"

#include <cstdio>
#include <ctime>

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string JsonEscape(const std::string& text) {
    std::string out;
    char buf[8];
    for (char ch : text) {
        unsigned char c = (unsigned char)ch;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '&') {
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += (char)c;
                }
        }
    }
    return out;
}

std::string ShownName(const std::string& name) {
    size_t end = name.find_last_not_of(' ');
    // Only trailing blanks go; leading ones stay. An empty or all-blank name gives an empty
    // string.
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string IsoUtc(long long unixTime) {
    // Zero and negative times both count as unknown and give an empty string.
    if (unixTime <= 0) return "";
    time_t t = (time_t)unixTime;
    tm parts;
    if (!gmtime_r(&t, &parts)) return "";
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buf;
}
