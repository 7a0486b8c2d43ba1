// The score server's reading of a submission: the raw "Score=" value is
// unescaped, unscrambled and checked field by field (DecodeSubmission); the
// checker also gets the input as a plain record. Whatever is accepted must
// survive being written out the way the game writes it and read back.
#include <cstdint>
#include <string>

#include "Record.h"

namespace {

ScoreScrambler MakeScrambler() {
    ScoreScrambler s;
    s.Build(kQuellorKeyword, kQuellorGameNum);
    return s;
}

bool Same(const ScoreRecord& a, const ScoreRecord& b) {
    if (a.identity != b.identity || a.name != b.name || a.version != b.version || a.extra != b.extra)
        return false;
    for (int k = 1; k <= kBoards; ++k)
        if (a.best[k] != b.best[k] || a.latest[k] != b.latest[k]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScoreScrambler scrambler = MakeScrambler();
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const char* why = nullptr;

    ScoreRecord rec;
    if (DecodeSubmission(raw, scrambler, rec, &why)) {
        ScoreRecord again;
        const std::string sent = EscapeScoreData(scrambler.Scramble(FormatScoreRecord(rec)));
        if (!DecodeSubmission(sent, scrambler, again, &why) || !Same(rec, again)) __builtin_trap();
    } else if (!why) {
        __builtin_trap();  // a refusal always says why
    }

    why = nullptr;
    ScoreRecord plain;
    if (ParseScoreRecord(raw, plain, &why)) {
        if (FormatScoreRecord(plain) != raw) __builtin_trap();  // one spelling per record
    } else if (!why) {
        __builtin_trap();
    }
    return 0;
}
