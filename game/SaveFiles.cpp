// The two files that outlive a run, both in the player's folder the framework
// chose (beside the executable, or the player's data directory when the
// game's own folder is read-only):
//
// "Settings.sav" (4496 bytes): Settings 0..99, then for each action 0..15
// its 64 binding slots. No checksum.
//
// "Save_<GameNum>_<title>.sav" (90788 bytes): Settings 100..199, the
// progress checksum, then the 22000 scoreboard values in blocks (values 0-1,
// then 37 at a time), each block followed by its checksum, the last partial
// block (21980..21999) by the final one. The checksums are keyed by the
// user ID, so an edited file or one from another installation is caught and
// its scores are cleared.
//
// Settings entries in use: 0 effects volume, 1 music volume (0..10),
// 10 invert stick Y, 13 face buttons swapped on the title menu, 20 overscan
// (0..10), 22 debug line, 23 reduced motion, 24..26 user ID (date, time,
// random), 27 its check value, 50..55 the player's name, 100 games started,
// 101 path choice (1..3), 124..126 the user ID the save file belongs to,
// 127 their check value.
#include <cmath>
#include <cstring>

#include "MyGame.h"

namespace {

constexpr int kValuesBeforeChecksum = 37;   // a block checksum follows i % 37 == 1
constexpr int kProgressDivisor = 37171652;
constexpr int kScoreDivisor = 37961356;
constexpr int kSaveFileSize = 90788;
constexpr int kScoreValues = 22000;         // ScoreTable's values, all written
// The save file's byte offsets: the first score value after the 100 settings
// and the progress checksum; each later block starts 37 values and a
// checksum (152 bytes) after the one before, the first at kSecondBlock.
constexpr int kFirstScore = 404;
constexpr int kSecondBlock = 416;
constexpr int kBlockBytes = 4 * (kValuesBeforeChecksum + 1);

// Integer arithmetic that wraps at 32 bits like the checksums expect,
// without signed overflow.
int Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The settings whose range other code relies on; a damaged or edited file
// must not hand it anything outside.
void Clamp(int& v, int lo, int hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
}

}  // namespace

int MyGame::ChecksumStep(int running, int term, int divisor) {
    // The sum is rounded to single precision on purpose: files written by
    // every earlier version carry checksums made this way.
    float sum = float(Wrap(int64_t(running) + term));
    return int(std::fmod(sum, float(divisor)));
}

void MyGame::ChecksumKeys(int& a, int& b, int& c) {
    a = Settings[Setting::UserIdDate] % 5 + 3;
    b = Settings[Setting::UserIdTime] % 4 + 4;
    c = GameNum % 6 + 2;
}

int MyGame::ProgressChecksum() {
    int a, b, c;
    ChecksumKeys(a, b, c);
    int run = 0;
    for (int w = 100; w < 200; ++w) {
        int term = Wrap(int64_t(Wrap(int64_t(GameNum) + Settings[w])) * a + int64_t(b + w) * c);
        run = ChecksumStep(run, term, kProgressDivisor);
    }
    return run;
}

int MyGame::ScoreTerm(int i, int v, int a, int b, int c) {
    // b and c swap roles compared with the progress checksum.
    return Wrap(int64_t(a) * Wrap(int64_t(GameNum) + v) + int64_t(c + i) * b);
}

int MyGame::UserCheck() { return Settings[Setting::UserIdDate] % 37171 + Settings[Setting::UserIdTime] % 17021 + Settings[Setting::UserIdRandom] % 53496; }

int MyGame::SaveUserCheck() {
    return Settings[Setting::SaveIdDate] % 53496 + Settings[Setting::SaveIdTime] % 37171 + Settings[Setting::SaveIdRandom] % 17021;
}

string MyGame::SaveFileName() {
    static const char unsafe[] = "&`\">#^{}<|%?+$, ";
    string title;
    for (const char* p = GameTitle; *p && p < GameTitle + sizeof GameTitle; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch > 127) continue;
        title += std::strchr(unsafe, ch) ? '_' : char(ch);
    }
    return fstr("Save_%i_%s.sav", GameNum, title.c_str());
}

void MyGame::Save() {
    WriteFile("Settings.sav");
    for (int i = 0; i < Setting::SaveFileFirst; ++i) WriteInt(Settings[i]);
    for (int a = 0; a < Action::Count; ++a)
        for (int k = 0; k < kBindingSlots; ++k) WriteInt(KeyValue(a, k));
    CloseFile();

    int a, b, c;
    ChecksumKeys(a, b, c);
    WriteFile(SaveFileName());
    for (int w = Setting::SaveFileFirst; w < Setting::Count; ++w) WriteInt(Settings[w]);
    WriteInt(ProgressChecksum());
    int run = 0;
    for (int i = 0; i < kScoreValues; ++i) {
        int v = int32_t(uint32_t(uint64_t(ScoreTable[i])));  // the low 32 bits are what is kept
        if (v != 0) run = ChecksumStep(run, ScoreTerm(i, v, a, b, c), kScoreDivisor);
        WriteInt(v);
        if (i % kValuesBeforeChecksum == 1) {
            WriteInt(run);
            run = 0;
        }
    }
    WriteInt(run);
    CloseFile();
}

void MyGame::Load() {
    Debuglog("Load Settings");
    if (ReadFile("Settings.sav")) {
        // A value read past the end of a short file (or stored as the
        // end-of-file mark) leaves the default in place.
        for (int i = 0; i < Setting::SaveFileFirst; ++i) {
            int v = ReadInt();
            if (v >= VelkReadPastEnd + 1) Settings[i] = v;
        }
        for (int a = 0; a < Action::Count; ++a)
            for (int k = 0; k < kBindingSlots; ++k) {
                int v = ReadInt();
                if (v >= VelkReadPastEnd + 1) SetKey(a, v);
            }
        CloseFile();
    }
    Clamp(Settings[Setting::SfxVolume], 0, 10);
    Clamp(Settings[Setting::MusicVolume], 0, 10);
    Clamp(Settings[Setting::InvertY], 0, 1);
    Clamp(Settings[Setting::SwapFaceButtons], 0, 1);
    Clamp(Settings[Setting::Overscan], 0, 10);
    Clamp(Settings[Setting::DebugLine], 0, 1);
    Clamp(Settings[Setting::ReducedMotion], 0, 1);
    if (Settings[Setting::UserIdCheck] != UserCheck()) Settings[Setting::UserIdDate] = Settings[Setting::UserIdTime] = Settings[Setting::UserIdRandom] = 0;

    Debuglog("Load Scores");
    int a, b, c;
    ChecksumKeys(a, b, c);
    bool damaged = false;
    auto Damage = [&]() {
        if (!damaged) Debuglog("Checksum Error");
        damaged = true;
    };
    bool opened = ReadFile(SaveFileName()) != 0;
    if (opened) {
        // A short file would read the end-of-file mark for every missing
        // value and checksum, which the checksums accept: its scores would
        // be that mark. A file that does not reach its full size is damaged.
        FileSeek(kSaveFileSize - 4);
        ReadInt();
        if (FilePos() != kSaveFileSize) Damage();
        FileSeek(0);

        for (int w = Setting::SaveFileFirst; w < Setting::Count; ++w) Settings[w] = ReadInt();
        int stored = ReadInt();
        if (stored != ProgressChecksum() && stored != VelkReadPastEnd) Damage();
        FileSeek(kFirstScore);
        int run = 0, block = 0;
        for (int i = 0; i < kScoreValues; ++i) {
            int v = ReadInt();
            ScoreTable[i] = v;
            if (v != 0) run = ChecksumStep(run, ScoreTerm(i, v, a, b, c), kScoreDivisor);
            if (i % kValuesBeforeChecksum == 1) {
                stored = ReadInt();
                if (stored != run && stored != VelkReadPastEnd) Damage();
                ++block;
                FileSeek(kSecondBlock + kBlockBytes * (block - 1));
                run = 0;
            }
        }
        stored = ReadInt();
        if (stored != run && stored != VelkReadPastEnd) Damage();
        if (damaged) Settings[Setting::SaveIdDate] = Settings[Setting::SaveIdTime] = Settings[Setting::SaveIdRandom] = 0;
        CloseFile();
    }
    if (Settings[Setting::SaveIdCheck] != SaveUserCheck()) Settings[Setting::SaveIdDate] = Settings[Setting::SaveIdTime] = Settings[Setting::SaveIdRandom] = 0;
    if (!opened) {
        Settings[Setting::SaveIdDate] = Settings[Setting::UserIdDate];
        Settings[Setting::SaveIdTime] = Settings[Setting::UserIdTime];
        Settings[Setting::SaveIdRandom] = Settings[Setting::UserIdRandom];
    }

    if (Settings[Setting::UserIdDate] == 0 && Settings[Setting::UserIdTime] == 0 && Settings[Setting::UserIdRandom] == 0) {
        Debuglog("Reset User");
        Settings[Setting::UserIdDate] = Date_Year() * 10000 + Date_Month() * 100 + Date_Day();
        Settings[Setting::UserIdTime] = Time_Hour() * 10000 + Time_Minute() * 100 + Time_Second();
        SeedRnd();
        for (int i = 0; i < 100; ++i) Rnd(10);
        Settings[Setting::UserIdRandom] = int(float(Rnd(1000, 9999) + float((Mills() % 1000) * 10000)));
        Settings[Setting::UserIdCheck] = UserCheck();
    }

    if (damaged) {
        Debuglog("Clearing Scoreboard");
        for (int w = Setting::SaveFileFirst; w < Setting::Count; ++w) Settings[w] = 0;
        for (int64_t& v : ScoreTable) v = 0;
    }

    Settings[Setting::SaveIdDate] = Settings[Setting::UserIdDate];
    Settings[Setting::SaveIdTime] = Settings[Setting::UserIdTime];
    Settings[Setting::SaveIdRandom] = Settings[Setting::UserIdRandom];
    Settings[Setting::SaveIdCheck] = SaveUserCheck();
    // The path choice picks a scoreboard: anything but 1..3 would index
    // outside the table.
    if (Settings[Setting::Path] < 1 || Settings[Setting::Path] > 3) Settings[Setting::Path] = 1;
    if (Settings[Setting::GamesStarted] < 0) Settings[Setting::GamesStarted] = 0;

    Debuglog(fstr("User ID '%s'", Strip(SixDigitString(Settings[Setting::UserIdDate], Settings[Setting::UserIdTime], Settings[Setting::UserIdRandom])).c_str()));
    SendScores(0);
}
