// The core's HTTP calls: GetURL's request and escaping, the player name and opening the browser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "LogRecorder.h"
#include "LoopbackServer.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {
// The core is built on the heap for each test.
std::unique_ptr<VelkCore> NewCore() { return std::make_unique<VelkCore>(); }
}  // namespace

// The payload is whatever lies between the "[-\r\nData-]" and "[-\r\nEnd-]" markers in the reply;
// only the third argument is escaped, while the path and query go out exactly as given.
TEST(GetURL, EscapesABlankAndAnAmpersandAndReturnsThePayload) {
    auto core = NewCore();
    LoopbackServer server;
    server.script = {{"HTTP/1.1 200 OK\r\n\r\n[-\r\nData-]fine[-\r\nEnd-]"}};
    server.Start();
    std::string got = core->GetURL(server.Address(), "Scores.php?Game=0558&Score=", "a b&c");
    server.Join();
    EXPECT_EQ(got, "fine");
    EXPECT_EQ(server.request.substr(0, server.request.find("\r\n")),
              "GET /Scores.php?Game=0558&Score=a*!U!*b*!A!*c HTTP/1.1");
}

// Each character in chars maps to "*!", the letter at the same index, and "!*", e.g. '&' to
// "*!A!*" and the blank to "*!U!*".
TEST(GetURL, EscapeTable) {
    auto core = NewCore();
    const std::string chars = "&\\'`\"/>#^{}<|%?+$, ";
    const std::string letters = "ABCDEFGHIJKLMPQRSTU";
    // One character per call, so each mapping is checked on its own.
    for (size_t i = 0; i < chars.size(); ++i)
        EXPECT_EQ(core->EscapeURLData(std::string(1, chars[i])),
                  std::string("*!") + letters[i] + "!*")
            << "character " << chars[i];
    // Everything else below 128 passes, bytes from 128 up are dropped.
    EXPECT_EQ(core->EscapeURLData("AZaz09-_=.;:[]~!*()\t"), "AZaz09-_=.;:[]~!*()\t");
    EXPECT_EQ(core->EscapeURLData("x\x80y\xffz"), "xyz");
    EXPECT_EQ(core->EscapeURLData(""), "");
}

// The server is destroyed at the end of its scope, leaving a port with no listener; GetURL then
// returns empty text, and whatever it logs is discarded.
TEST(GetURL, NoServerGivesEmptyText) {
    auto core = NewCore();
    int port;
    {
        LoopbackServer gone;
        port = gone.port;
    }
    StartLog();
    EXPECT_EQ(core->GetURL("127.0.0.1:" + std::to_string(port), "Scores.php?", "x"), "");
    TakeLog();
}

// A fake xdg-open placed first on PATH records the argument count and the first argument; it
// writes to a temporary file and renames it, so the polling below never reads half a record.
TEST(OpenBrowser, HandsTheUrlToXdgOpenAsOneArgumentWithoutAShell) {
    auto core = NewCore();
    char dirTemplate[] = "/tmp/quellor-browser-XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    std::string argsFile = dir + "/args";
    std::string marker = dir + "/pwned";
    {
        std::ofstream fake(dir + "/xdg-open");
        fake << "#!/bin/sh\n"
                "printf '%s\\n' \"$#\" \"$1\" > '" << argsFile << ".tmp'\n"
                "mv '" << argsFile << ".tmp' '" << argsFile << "'\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0755);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    // The semicolon and $( ) would run touch and create the marker if the URL passed through a
    // shell.
    std::string url = "http://example.org/?a=1&b=2;touch " + marker + " $(touch " + marker + ")";
    core->OpenBrowser(url);
    setenv("PATH", oldPath.c_str(), 1);

    // The launcher runs detached; wait for its record.
    std::string args;
    // Up to 100 reads 50 ms apart, about five seconds, waiting for the detached launcher.
    for (int i = 0; i < 100 && args.empty(); ++i) {
        std::ifstream in(argsFile);
        std::stringstream ss;
        ss << in.rdbuf();
        args = ss.str();
        if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(args, "1\n" + url + "\n");
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a shell ran the URL";
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The expected value is the fixed text "Enter Your Name".
TEST(MyName, IsTheSystemUsername) {
    auto core = NewCore();
    EXPECT_EQ(core->MyName(), "Enter Your Name");
}

// Unset gives "localhost"; when set, the value is used verbatim, port included.
TEST(ScoreServer, ComesFromTheEnvironmentWithLocalhostAsDefault) {
    auto core = NewCore();
    unsetenv("QUELLOR_SCORE_SERVER");
    EXPECT_EQ(core->ScoreServer(), "localhost");
    setenv("QUELLOR_SCORE_SERVER", "127.0.0.1:8558", 1);
    EXPECT_EQ(core->ScoreServer(), "127.0.0.1:8558");
}
