// The game's keyword, title and number, the score record's scrambling, checksums and the run-length packing.
#include <cstdint>
#include <cstring>
#include <ctime>

#include "CoreGlobals.h"
#include "ScoreProtocol.h"
#include "VelkCore.h"

namespace {

// Copies text into a fixed buffer, cut to fit and always terminated.
template <size_t N>
void CopyText(char (&dst)[N], const string& src) {
    size_t n = src.size() < N - 1 ? src.size() : N - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// A run length as its count letter: 1..26 "A".."Z", 27..52 "a".."z".
inline char CountLetter(int run) { return char(run <= 26 ? 'A' + run - 1 : 'a' + run - 27); }

}  // namespace

void VelkCore::SetKeyword(const string& key) {
    CopyText(GameKey, key);
    Rescramble();
}

void VelkCore::SetTitle(const string& title) {
    CopyText(GameTitle, title);
    Rescramble();
}

void VelkCore::SetNum(int n) {
    GameNum = n;
    GameStartTime = clock();
    Rescramble();
}

int VelkCore::GetNum() { return GameNum; }

void VelkCore::Rescramble() {
    BuildScrambleTable(GameKey, strnlen(GameKey, sizeof GameKey), GameNum, GameScramble);
}

string VelkCore::ScrambleTxt(const string& s) { return ScrambleWith(GameScramble, s); }

string VelkCore::UnscrambleTxt(const string&) {
    // Only the score server needs the inverse; the game never reads back.
    return "I haven't coded this bit yet!";
}

int VelkCore::Checksum(const string& s, int key) {
    // Unsigned 32-bit arithmetic that wraps; bytes above 127 count negative.
    uint32_t acc = 0;
    const uint32_t k = uint32_t(key);
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t pos = uint32_t(i);
        uint32_t w = k * (pos + 1) + (pos + 73) / 7 + pos + 1;
        uint32_t c = uint32_t(int32_t(static_cast<signed char>(s[i])));
        acc = (w * c + acc) % 3717;
    }
    return int(acc);
}

int VelkCore::Checksum(const string& s) { return Checksum(s, GameNum); }

string VelkCore::VKrunch(const string& s) {
    // Nothing to encode in an empty text: it stays empty.
    if (s.empty()) return "";
    string out;
    char cur = s[0];
    int run = 1, pairs = 0;
    auto emit = [&](int count, char ch) {
        out += CountLetter(count);
        out += ch;
        if (++pairs == 10) {  // a space after every ten pairs keeps lines breakable
            out += ' ';
            pairs = 0;
        }
    };
    for (size_t i = 1; i < s.size(); ++i) {
        char ch = s[i];
        if (ch == cur) {
            if (++run == 53) {
                emit(52, cur);
                run = 1;
            }
        } else {
            emit(run, cur);
            cur = ch;
            run = 1;
        }
    }
    out += CountLetter(run);  // the last pair is never followed by a space
    out += cur;
    return out;
}

string VelkCore::VuKrunch(const string& s) {
    string out;
    for (size_t i = 0; i < s.size(); ++i) {
        int ch = static_cast<signed char>(s[i]);
        if (ch < 'A' || ch > 'z') continue;  // group spaces and stray bytes
        if (i + 1 >= s.size()) break;        // a count with nothing to repeat
        int n = ch > 'Z' ? ch - 70 : ch - 64;
        out.append(size_t(n), s[i + 1]);
        ++i;
    }
    return out;
}
