// The game obscures its score record with a keyed running-sum cipher before
// sending it. The server holds the same keyword and game number and runs the
// sum the other way. Both directions live here so that they can be tested
// against each other and so that the load generator can make real records.
#pragma once

#include <string>

class ScoreScrambler {
public:
    signed char table[64] = {};

    // An empty keyword or a game number below 1 leaves the table as it was.
    void Build(const std::string& keyword, int gameNum);
    // Characters 32 to 123 are carried; any other byte travels as a space.
    std::string Scramble(const std::string& text) const;
    // False when the text holds a character the scrambler never produces.
    bool Unscramble(const std::string& text, std::string& plain) const;
};

// The keyword and game number the game builds its table from.
extern const char kQuellorKeyword[];
const int kQuellorGameNum = 558;
