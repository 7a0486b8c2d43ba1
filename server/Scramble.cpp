// The keyed running-sum cipher of the score record, both directions.
#include "Scramble.h"

const char kQuellorKeyword[] = "Hop 0ver teh GAPs and rEEch teh D00r bef0re the CLoKKss";

namespace {
const int kSpan = 92;  // characters 32 (space) to 123 ("{")
}

void ScoreScrambler::Build(const std::string& keyword, int gameNum) {
    const int len = (int)keyword.size();
    if (len == 0 || gameNum <= 0) return;
    for (int i = 0; i < 64; ++i) {
        // The key character counts as a signed byte. A key byte above 127
        // could make the sum negative; the entry is still brought into 0..91,
        // as the game's table is.
        int v = ((int)(signed char)keyword[i % len] + i + gameNum) % kSpan;
        table[i] = (signed char)(v < 0 ? v + kSpan : v);
    }
}

std::string ScoreScrambler::Scramble(const std::string& text) const {
    std::string out(text.size(), ' ');
    int acc = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int c = (int)(signed char)text[i] - 32;
        if (c < 0 || c > kSpan - 1) c = 0;
        acc = (table[i % 64] + acc) % kSpan;
        c = (c + acc) % kSpan;
        out[i] = (char)(c + 32);
    }
    return out;
}

bool ScoreScrambler::Unscramble(const std::string& text, std::string& plain) const {
    plain.assign(text.size(), ' ');
    int acc = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int c = (int)(unsigned char)text[i] - 32;
        if (c < 0 || c > kSpan - 1) return false;
        acc = (table[i % 64] + acc) % kSpan;
        c = ((c - acc) % kSpan + kSpan) % kSpan;
        plain[i] = (char)(c + 32);
    }
    return true;
}
