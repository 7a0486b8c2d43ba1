// The log, the score exchange's URL escaping and the HTTP wrappers (blocking
// and in the background), and opening a web page: the core's system services.
#include "ScoreProtocol.h"
#include "VelkCore.h"
#include "VelkSys.h"

int VelkCore::Debuglog(const char* text) {
    ASys.Debuglog(text);
    return 1;
}

void VelkCore::LogText(const char* text) { LogWrite(text); }

// Characters that would break a URL travel as "*!<letter>!*", as the score
// server expects them.
string VelkCore::EscapeURLData(string data) { return EscapeScoreData(data); }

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
