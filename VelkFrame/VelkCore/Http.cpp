// The log, the score exchange's URL escaping and the HTTP wrappers (blocking
// and in the background), and opening a web page: the core's system services.
#include "VelkCore.h"
#include "VelkSys.h"

int VelkCore::Debuglog(const char* text) {
    ASys.Debuglog(text);
    return 1;
}

void VelkCore::LogText(const char* text) { LogWrite(text); }

// Characters that would break a URL travel as "*!<letter>!*". The score
// server undoes exactly this table; N and O are not used. Bytes of 128 and
// above are dropped: the server only ever expects plain text.
string VelkCore::EscapeURLData(string data) {
    static const char kChars[] = "&\\'`\"/>#^{}<|%?+$, ";
    static const char kLetters[] = "ABCDEFGHIJKLMPQRSTU";
    string out;
    out.reserve(data.size() * 2);
    for (unsigned char c : data) {
        if (c == 0 || c >= 128) continue;
        int k = 0;
        while (kChars[k] && kChars[k] != (char)c) ++k;
        if (kChars[k]) {
            out += "*!";
            out += kLetters[k];
            out += "!*";
        } else {
            out += (char)c;
        }
    }
    return out;
}

string VelkCore::GetURL(string host, string query, string data) {
    ASys.URLData(host, query + EscapeURLData(data));
    return ASys.URLGrabbed;
}

int VelkCore::GetURLStart(string host, string query, string data) {
    return ASys.URLDataStart(host, query + EscapeURLData(data));
}

int VelkCore::GetURLBusy() { return ASys.URLDataBusy(); }

int VelkCore::GetURLFinished(string& payload) {
    if (!ASys.URLDataFinished()) return 0;
    payload = ASys.URLGrabbed;
    return 1;
}

void VelkCore::GetURLAbandon() { ASys.URLDataAbandon(); }

void VelkCore::OpenBrowser(string url) {
    ASys.OpenBrowserSys(url.c_str());
}

string VelkCore::MyName() {
    return ASys.SystemUsername();
}

string VelkCore::ScoreServer() {
    return ASys.ScoreServerSys();
}
