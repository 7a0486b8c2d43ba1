// The score protocol's keyed cipher and URL escaping, both ways.
#include "ScoreProtocol.h"

#include <cstring>

namespace {

// Paired by position: the character at index n travels as the letter at index n, so "&" becomes
// "*!A!*" and a space "*!U!*".
const char kEscChars[] = "&\\'`\"/>#^{}<|%?+$, ";
const char kEscLetters[] = "ABCDEFGHIJKLMPQRSTU";

// The remainder brought into 0..span-1, also for negative values.
inline int64_t Wrap(int64_t v, int64_t span) {
    int64_t r = v % span;
    return r < 0 ? r + span : r;
}

}  // namespace

bool BuildScrambleTable(const char* keyword, size_t length, int64_t gameNum, signed char* table) {
    if (length == 0 || gameNum <= 0) return false;
    // Each entry is the key byte at i modulo length, plus i, plus the game number, reduced modulo
    // 92; key byte 65, i 3 and game 558 give 626, stored as 74.
    for (int i = 0; i < kScrambleTable; ++i) {
        // The key character counts as a signed byte; one above 127 could make
        // the sum negative, and the entry is still brought into 0..91.
        int64_t v = int64_t(static_cast<signed char>(keyword[size_t(i) % length])) + i + gameNum;
        table[i] = static_cast<signed char>(Wrap(v, kScrambleSpan));
    }
    return true;
}

std::string ScrambleWith(const signed char* table, const std::string& text) {
    std::string out(text.size(), ' ');
    // acc carries the sum of every table entry so far, so a character's shift depends on its
    // position: entries 5 then 7 shift the first character by 5 and the second by 12.
    int acc = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The signed cast makes bytes of 128 and above negative, so they, control bytes and
        // anything above "{" all become code 0, a space.
        int c = static_cast<signed char>(text[i]) - 32;
        if (c < 0 || c > kScrambleSpan - 1) c = 0;
        int entry = static_cast<int>(Wrap(table[i % kScrambleTable], kScrambleSpan));
        acc = (entry + acc) % kScrambleSpan;
        c = (c + acc) % kScrambleSpan;
        out[i] = char(c + 32);
    }
    return out;
}

bool UnscrambleWith(const signed char* table, const std::string& text, std::string& plain) {
    plain.assign(text.size(), ' ');
    int acc = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int c = static_cast<unsigned char>(text[i]) - 32;
        if (c < 0 || c > kScrambleSpan - 1) return false;
        int entry = static_cast<int>(Wrap(table[i % kScrambleTable], kScrambleSpan));
        acc = (entry + acc) % kScrambleSpan;
        // Wrap keeps the difference in range: a code of 2 under a running sum of 5 gives 89.
        c = static_cast<int>(Wrap(c - acc, kScrambleSpan));
        plain[i] = char(c + 32);
    }
    return true;
}

std::string EscapeScoreData(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        if (c == 0 || c >= 128) continue;
        const char* hit = std::strchr(kEscChars, char(c));
        if (hit) {
            out += "*!";
            out += kEscLetters[hit - kEscChars];
            out += "!*";
        } else {
            out += char(c);
        }
    }
    return out;
}

bool UnescapeScoreData(const std::string& raw, std::string& text) {
    text.clear();
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // Spaces, "{" and the other escapable characters must arrive as markers; "*" and "!" are
        // not escapable, so markers pass this test.
        if (c <= 32 || c > 123 || std::strchr(kEscChars, c)) return false;
        if (c == '*' && i + 4 < raw.size() && raw[i + 1] == '!' && raw[i + 3] == '!' && raw[i + 4] == '*') {
            const char* hit = std::strchr(kEscLetters, raw[i + 2]);
            // strchr finds the terminator when given NUL, so the second test is what rejects that
            // letter.
            if (!hit || !raw[i + 2]) return false;
            text += kEscChars[hit - kEscLetters];
            i += 4;
            continue;
        }
        text += c;
    }
    return true;
}
