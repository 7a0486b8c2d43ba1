// quellor-scores-sample N [--seed S]: prints N distinct, valid submission
// paths, one a line, as the game would send them, for the score server's load
// tests (bench/scores-*.sh). A benchmark tool, kept out of the server itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "Record.h"
#include "ScoreProtocol.h"

namespace {

// Distinct, valid submissions as the game would send them, one path a line,
// for the load test.
void PrintSamples(long count, unsigned seed) {
    ScoreScrambler scrambler;
    scrambler.Build(kQuellorKeyword, kQuellorGameNum);
    std::mt19937 rng(seed);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const char nameChars[] = " -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (long i = 0; i < count; ++i) {
        ScoreRecord rec;
        // Six random letters and the running number keep every identity apart.
        for (int k = 0; k < 6; ++k) rec.identity += alphabet[rng() % 26];
        long n = i;
        for (int k = 0; k < 6; ++k, n /= 26) rec.identity += alphabet[n % 26];
        rec.name = "P";
        for (int k = 1; k < 12; ++k) rec.name += nameChars[rng() % (sizeof nameChars - 1)];
        rec.version = 1;
        for (int b = 1; b <= kBoards; ++b) {
            // Scores as the game makes them: steps of 5, the latest no
            // better than the best.
            rec.best[b] = 5 * (rng() % 20000);
            rec.latest[b] = rec.best[b] ? 5 * (rng() % (rec.best[b] / 5 + 1)) : 0;
            if (rec.best[b] && !rec.latest[b]) rec.latest[b] = 1;
        }
        std::string path = std::string("/") + kScoreQuery + EscapeScoreData(scrambler.Scramble(FormatScoreRecord(rec)));
        std::printf("%s\n", path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--seed") == 0)) {
        std::fprintf(stderr, "usage: quellor-scores-sample N [--seed S]\n");
        return 2;
    }
    char* end = nullptr;
    long count = std::strtol(argv[1], &end, 10);
    if (*end || count < 0) {
        std::fprintf(stderr, "quellor-scores-sample: N must be a whole number of 0 or more\n");
        return 2;
    }
    unsigned seed = argc == 4 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1;
    PrintSamples(count, seed);
    return 0;
}
