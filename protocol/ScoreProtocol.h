// The score protocol, in one place for the game's HTTP wrapper, the game and
// the score server: the keyword and game number the scramble table is built
// from, the keyed running-sum cipher both ways, the URL escape markers both
// ways, the record's field layout and the reply's payload markers. Pure
// standard C++: the server links it without anything of the game or its
// platform.
#pragma once

#include <cstdint>
#include <string>

// The keyword and game number Tiny Quellor builds its scramble table from.
inline constexpr char kQuellorKeyword[] = "Hop 0ver teh GAPs and rEEch teh D00r bef0re the CLoKKss";
constexpr int kQuellorGameNum = 558;
// The game number as the query and the record write it: four digits.
inline constexpr char kQuellorGameField[] = "0558";
// The query a submission is sent as; the escaped, scrambled record follows it.
inline constexpr char kScoreQuery[] = "Scores.php?Game=0558&Score=";

// The record is fields closed by "{" (identity, name, game number, version,
// extra, then best and latest of each board) and ends with kRecordEnd.
constexpr char kFieldEnd = '{';
inline constexpr char kRecordEnd[] = "VELK";

// The reply's payload stands between these two markers.
inline constexpr char kDataMarker[] = "[-\r\nData-]";
inline constexpr char kEndMarker[] = "[-\r\nEnd-]";

// The 64-entry table of the keyed cipher. Characters 32 (space) to 123 ("{")
// are carried; entries are 0..91.
constexpr int kScrambleTable = 64;
constexpr int kScrambleSpan = 92;

// Fills table from the keyword and game number. An empty keyword or a game
// number below 1 leaves the table as it was and returns false.
bool BuildScrambleTable(const char* keyword, size_t length, int64_t gameNum, signed char* table);
// Any byte outside the carried range travels as a space. An entry outside
// 0..91 (a table set by hand) counts by its remainder.
std::string ScrambleWith(const signed char* table, const std::string& text);
// False when the text holds a character the scrambler never produces.
bool UnscrambleWith(const signed char* table, const std::string& text, std::string& plain);

class ScoreScrambler {
public:
    signed char table[kScrambleTable] = {};

    void Build(const std::string& keyword, int gameNum) {
        BuildScrambleTable(keyword.data(), keyword.size(), gameNum, table);
    }
    std::string Scramble(const std::string& text) const { return ScrambleWith(table, text); }
    bool Unscramble(const std::string& text, std::string& plain) const {
        return UnscrambleWith(table, text, plain);
    }
};

// Characters that would break a URL travel as "*!<letter>!*" (letters A to U,
// N and O unused); NUL and bytes of 128 and above are dropped. Unescaping
// fails on a raw character that would have been escaped, on a byte outside the
// scrambler's range and on an unknown marker letter.
std::string EscapeScoreData(const std::string& text);
bool UnescapeScoreData(const std::string& raw, std::string& text);
