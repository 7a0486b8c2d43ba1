// The HTTP client's reply handling, twice over:
// - the receive loop's steps (URLStart, then one URLChunk per receive) fed
//   with the input as a list of receives, each a length byte and then that
//   many bytes (what is left after the last full one is a receive of its
//   own);
// - the game's whole score exchange (SendScores, then the updates' reading
//   of the reply) with the input as the server's complete reply, through
//   the client's transport seam: chunked by the receive buffer, cut between
//   the markers, then read as the online top fives.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "MyGame.h"
#include "ScoreProtocol.h"
#include "VelkSys.h"

extern MyGame ThisGame;

namespace {

std::string reply;

void ReceiveLoop(const uint8_t* data, size_t size) {
    ASys.URLStart();
    size_t at = 0, total = 0;
    while (at < size) {
        size_t len = data[at++];
        if (len > size - at) len = size - at;
        ASys.URLChunk(reinterpret_cast<const char*>(data + at), int(len));
        at += len;
        total += len;
    }
    // The payload is cut from what arrived, and only text, CR and LF pass.
    if (ASys.URLGrabbed.size() > total) __builtin_trap();
    for (unsigned char c : ASys.URLGrabbed)
        if (!((c >= 32 && c <= 127) || c == '\r' || c == '\n')) __builtin_trap();
    if (ASys.URLMarkerState < 0 || ASys.URLMarkerState > 2) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QUELLOR_SCORE_SERVER", "127.0.0.1:9", 1);
    ThisGame.GameNum = 558;
    ThisGame.GameVersion = 1;
    ThisGame.ScoreboardCount = 3;
    ThisGame.SetKeyword(kQuellorKeyword);
    ThisGame.Settings[Setting::UserIdDate] = 20261212;
    ThisGame.Settings[Setting::UserIdTime] = 123456;
    ThisGame.Settings[Setting::UserIdRandom] = 4242;
    ThisGame.Settings[Setting::Path] = 2;
    // A named player ("Ann"): only they send scores.
    const int name[12] = {12, 38 + 13, 38 + 13};
    for (int i = 0; i < 12; ++i) ThisGame.SetNameCode(i, name[i]);
    ASys.URLTransport = [](const std::string&, const std::string&) { return reply; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReceiveLoop(data, size);

    reply.assign(reinterpret_cast<const char*>(data), size);
    std::memset(ThisGame.OnlineName, 0, sizeof ThisGame.OnlineName);
    std::memset(ThisGame.OnlineScore, 0, sizeof ThisGame.OnlineScore);
    ThisGame.SendScores(0);
    // The exchange runs on a worker; the reply is read as the next updates
    // would read it. The stand-in answers at once, so this ends quickly.
    while (ThisGame.OnlineScoresBusy()) {
        ThisGame.PumpOnlineScores();
        if (ThisGame.OnlineScoresBusy()) usleep(100);
    }
    return 0;
}
