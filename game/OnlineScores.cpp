// The online score exchange: one scrambled record of the player's identity,
// name and the best and latest score of every board goes to the score
// server; its reply is the online top five of each board.
//
// It runs at launch, when the options close and after a game with a new
// best. The exchange itself runs in the background: the game only hands the
// record over and, at the start of a later update, reads the reply.
#include <cstring>

#include "MyGame.h"
#include "ScoreProtocol.h"

namespace {

constexpr int kFieldsPerBoard = 22;
constexpr int kOnlinePlaces = 5;
constexpr int kNameBytes = 12;

}  // namespace

string MyGame::ScoreRecord(int extra) {
    string record = Strip(SixDigitString(Settings[Setting::UserIdDate], Settings[Setting::UserIdTime], Settings[Setting::UserIdRandom]));
    record += "{";
    record += ShowName();
    record += "{";
    record += fstr("%04d{%04d{%04d{", GameNum, GameVersion, extra);
    for (int b = 1; b <= ScoreboardCount && b * kBoardStride + kBoardLast < 22000; ++b) {
        long long best = ScoreTable[b * kBoardStride + kBoardBest];
        long long latest = ScoreTable[b * kBoardStride + kBoardLast];
        // A board with a best but no latest game (the latest was a 0) still
        // reports that it has been played.
        if (latest == 0 && best > 0) latest = 1;
        record += fstr("%lld{%lld{", best, latest);
    }
    record += kRecordEnd;
    record += kFieldEnd;
    return record;
}

void MyGame::ReadOnlineScores(const string& payload) {
    for (int b = 1; b <= ScoreboardCount && b * kBoardStride + kOnlinePlaces <= 100; ++b) {
        int f = kFieldsPerBoard * (b - 1) + 1;
        // Boards the server did not answer for keep what they had.
        if (Split(payload, '{', f) != "OnlineScores") continue;
        HasOnlineScores = 1;
        for (int k = 0; k < kOnlinePlaces; ++k) {
            char* name = OnlineName[b * kBoardStride + k];
            std::memset(name, 0, kNameBytes);
            string field = Split(payload, '{', f + 2 + 4 * k);
            std::memcpy(name, field.data(), field.size() < size_t(kNameBytes) ? field.size() : kNameBytes);
            OnlineScore[b * kBoardStride + k] = StrToInt(Split(payload, '{', f + 3 + 4 * k));
        }
    }
}

void MyGame::SendScores(int extra) {
    HasOnlineScores = 0;
    if (ShowName() == "Enter Your Name") return;
    WaitingScores = ScrambleTxt(ScoreRecord(extra));
    HasWaitingScores = 1;
    // A reply is only ever read at the start of an update, never in the
    // middle of one like this.
    StartWaitingScores();
}

void MyGame::PumpOnlineScores() {
    string payload;
    // Anything this short is no answer (a failed exchange gives nothing).
    if (GetURLFinished(payload) && payload.size() > 10) ReadOnlineScores(payload);
    StartWaitingScores();
}

void MyGame::StartWaitingScores() {
    if (HasWaitingScores && !GetURLBusy()) {
        HasWaitingScores = 0;
        Debuglog("Sending Highscores");
        GetURLStart(ScoreServer(), fstr("Scores.php?Game=%04d&Score=", GameNum), WaitingScores);
        WaitingScores.clear();
    }
}

int MyGame::OnlineScoresBusy() { return HasWaitingScores || GetURLBusy() ? 1 : 0; }
