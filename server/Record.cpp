// The score record a game submits: URL unescaping, field checks and
// plausibility, and the reply payload with its markers.
#include "Record.h"

#include <cstdio>
#include <cstring>


namespace {


// An empty string counts as not all digits, so the parsers built on this reject an empty field
// without a separate check.
bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number from 0 to 2^31 - 1 written as the game writes it: plain
// decimal digits, no sign, no leading zero.
bool ParseScore(const std::string& s, long long& v) {
    // Ten digits at most keeps the running value far inside long long before the range check. For
    // example, "2147483648" parses to 2147483648 and fails the final comparison, while "05" is
    // refused by the leading-zero rule.
    if (!AllDigits(s) || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
    v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v <= 2147483647LL;
}

// Leading zeros are allowed here, so "0007" yields 7. The digit check beforehand means atoi only
// ever sees four digits, giving 0 to 9999.
bool ParseFourDigits(const std::string& s, int& v) {
    if (s.size() != 4 || !AllDigits(s)) return false;
    v = std::atoi(s.c_str());
    return true;
}

// The name alphabet is blank, hyphen, ASCII digits and ASCII letters of either case.
bool NameChar(char c) {
    return c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

}  // namespace

bool ParseScoreRecord(const std::string& text, ScoreRecord& rec, const char** why) {
    std::vector<std::string> f;
    size_t start = 0;
    // Every field is closed by '{', so each brace ends one field. For "A{B{", the fields are "A"
    // and "B", and start finishes at 4, the text length.
    for (;;) {
        size_t brace = text.find('{', start);
        if (brace == std::string::npos) break;
        f.push_back(text.substr(start, brace - start));
        start = brace + 1;
    }
    // identity, name, game, version, extra, 3 x (best, latest), VELK
    if (start != text.size()) return *why = "record does not end with {", false;
    // Twelve fields: five leading fields, two per board for three boards, and the closing marker.
    if (f.size() != 12) return *why = "wrong number of fields", false;
    if (f[11] != "VELK") return *why = "no closing VELK", false;

    const std::string& id = f[0];
    if (id.empty() || id.size() > 18) return *why = "bad identity", false;
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return *why = "bad identity", false;

    const std::string& name = f[1];
    if (name.size() != 12) return *why = "name is not 12 characters", false;
    bool blank = true;
    for (char c : name) {
        if (!NameChar(c)) return *why = "bad character in name", false;
        if (c != ' ') blank = false;
    }
    // Blanks are kept as padding, but a name made only of blanks is refused.
    if (blank) return *why = "empty name", false;

    int game = 0;
    if (!ParseFourDigits(f[2], game) || game != kQuellorGameNum) return *why = "wrong game", false;
    if (!ParseFourDigits(f[3], rec.version)) return *why = "bad version", false;
    if (!ParseFourDigits(f[4], rec.extra)) return *why = "bad extra number", false;
    // Board b takes its best from field 5+2(b-1) and its latest from the field after it. Board 1
    // reads fields 5 and 6, and board 3 reads fields 9 and 10.
    for (int b = 1; b <= kBoards; ++b) {
        if (!ParseScore(f[5 + 2 * (b - 1)], rec.best[b]) ||
            !ParseScore(f[6 + 2 * (b - 1)], rec.latest[b]))
            return *why = "bad score", false;
    }
    // Version, extra and the scores are written into rec as they are checked, so a record refused
    // late may already hold some of those numbers.
    rec.identity = id;
    rec.name = name;
    return true;
}

bool DecodeSubmission(const std::string& raw, const ScoreScrambler& scrambler,
                      ScoreRecord& rec, const char** why) {
    std::string scrambled, plain;
    if (!UnescapeScoreData(raw, scrambled)) return *why = "bad escaping", false;
    // Each stage sets *why only for its own failure. A record that unscrambles is then judged by
    // ParseScoreRecord's messages.
    if (!scrambler.Unscramble(scrambled, plain)) return *why = "bad scramble", false;
    return ParseScoreRecord(plain, rec, why);
}

bool PlausibleScores(const ScoreRecord& rec, long long maxScore, const char** why) {
    for (int b = 1; b <= kBoards; ++b) {
        long long best = rec.best[b], latest = rec.latest[b];
        if (best > maxScore) return *why = "score above what the game allows", false;
        if (latest > best) return *why = "latest score above the best", false;
        if (best % 5 != 0) return *why = "score the game cannot produce", false;
        // The game sends a latest of 0 as 1 once there is a best.
        if (latest % 5 != 0 && !(latest == 1 && best > 0)) return *why = "score the game cannot produce", false;
        if (best > 0 && latest == 0) return *why = "score the game cannot produce", false;
    }
    return true;
}

std::string FormatScoreRecord(const ScoreRecord& rec) {
    char buf[256];
    std::string out = rec.identity + "{" + rec.name + "{";
    // The game number, version and extra go out zero-padded to four digits, the form
    // ParseFourDigits reads back.
    std::snprintf(buf, sizeof buf, "%04d{%04d{%04d{", kQuellorGameNum, rec.version, rec.extra);
    out += buf;
    for (int b = 1; b <= kBoards; ++b) {
        std::snprintf(buf, sizeof buf, "%lld{%lld{", rec.best[b], rec.latest[b]);
        out += buf;
    }
    return out + "VELK{";
}

std::string FormatPayload(const std::vector<ScoreRow> (&top)[kBoards + 1]) {
    std::string out;
    char buf[96];
    for (int b = 1; b <= kBoards; ++b) {
        std::snprintf(buf, sizeof buf, "OnlineScores{%d{", b);
        out += buf;
        // Exactly five places per board are written, whatever the row count. Rows beyond the fifth
        // are ignored, and missing ones become an empty name with score 0 and time 0, keeping 22
        // fields per board.
        for (int k = 0; k < 5; ++k) {
            if (k < (int)top[b].size()) {
                const ScoreRow& r = top[b][k];
                out += r.name;
                std::snprintf(buf, sizeof buf, "{%lld{%d{%lld{", r.best, k + 1, r.updated);
            } else {
                std::snprintf(buf, sizeof buf, "{0{%d{0{", k + 1);
            }
            out += buf;
        }
    }
    return out;
}
