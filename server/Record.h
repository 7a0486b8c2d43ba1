// The score record a game submits, and the text around it: the URL escape
// markers it travels in and the reply payload the game reads back.
#pragma once

#include <string>
#include <vector>

#include "ScoreProtocol.h"

const int kBoards = 3;  // one scoreboard per path: A, B, Random

class ScoreRecord {
public:
    std::string identity;  // capitals and digits, 1 to 18 of them
    std::string name;      // 12 characters of the name alphabet, blanks kept
    int version = 0;
    int extra = 0;
    long long best[kBoards + 1] = {};    // indexed by board 1..3
    long long latest[kBoards + 1] = {};
};

// One place of a leaderboard as the server ranks it.
class ScoreRow {
public:
    std::string identity;
    std::string name;
    long long best = 0;
    long long reached = 0;  // order in which this best was first reached
    long long updated = 0;  // unix time of the player's last submission
    long long bestAt = 0;   // unix time the best was reached; 0 when not known
    int board = 0;          // set where rows of several boards come together
};

// Checks every field of a plain record; on failure *why names the fault.
bool ParseScoreRecord(const std::string& text, ScoreRecord& rec, const char** why);

// The highest score a person can believably reach in one game. Points
// come only from gems (50, 100, 150, 200 and 250 in the order taken: 750),
// the exit (250) and the 25 pickups of a level (5 each: 125), so a level is
// worth at most 1125. Reaching the exit takes at least about 8 s of play
// (it lies some 80 cells of cave away at 12 cells a second, plus the
// second of the level-complete pause), so 1000 levels are over two hours
// of flawless play without a single loss of life that ends the game.
const long long kPointsPerLevel = 1125;
const long long kDefaultMaxScore = kPointsPerLevel * 1000;

// Scores the game can produce: every point comes in steps of 5, a best of
// at most maxScore, a latest game no better than the best (a latest of 0
// travels as 1 when there is a best). On failure *why names the fault.
bool PlausibleScores(const ScoreRecord& rec, long long maxScore, const char** why);

// Raw "Score=" value to record: unescape, unscramble, parse.
bool DecodeSubmission(const std::string& raw, const ScoreScrambler& scrambler,
                      ScoreRecord& rec, const char** why);

// The plain record the game would build for rec (used by the load generator
// and the tests).
std::string FormatScoreRecord(const ScoreRecord& rec);

// The reply payload for boards 1..3: 22 fields per board ("OnlineScores",
// board, then name, score, place, time for each of five places), every
// field closed by "{"; places without a player are empty with score 0.
std::string FormatPayload(const std::vector<ScoreRow> (&top)[kBoards + 1]);

