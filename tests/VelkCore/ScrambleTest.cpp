// The score record's scrambling both ways, the checksums and the run-length packing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CoreGlobals.h"
#include "ScoreProtocol.h"
#include "VelkCore.h"

namespace {

VelkCore Core;  // the scratch ring makes it too big for the stack

const char* kKeyword = kQuellorKeyword;

// What the score server does: run the same accumulator and subtract.
std::string Unscramble(const signed char* table, const std::string& s) {
    std::string out(s.size(), ' ');
    int acc = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        acc = (table[i % 64] + acc) % 92;
        out[i] = char(((s[i] - 32 - acc) % 92 + 92) % 92 + 32);
    }
    return out;
}

TEST(Scramble, TableFromKeywordAndGameNumber) {
    Core.GameNum = 558;
    Core.SetKeyword(kKeyword);
    EXPECT_STREQ(Core.GameKey, kKeyword);
    const int want[64] = {78, 26, 28, 41, 58, 37, 21, 35, 46, 39, 25, 29, 50, 90, 85, 9,
                          45, 55, 29, 43, 34, 59, 50, 6,  7,  38, 44, 65, 58, 44, 48, 69,
                          14, 87, 88, 63, 74, 49, 53, 55, 2,  69, 57, 81, 74, 63, 61, 85,
                          29, 39, 75, 40, 41, 82, 83, 41, 81, 83, 4,  21, 0,  76, 90, 9};
    for (int i = 0; i < 64; ++i) EXPECT_EQ(Core.GameScramble[i], want[i]) << i;
}

TEST(Scramble, RebuiltOnlyWithAKeywordAndAPositiveGameNumber) {
    // A table no rebuild could give (entries are 0..91), whatever the tests
    // before this one left.
    std::memset(Core.GameScramble, 100, sizeof Core.GameScramble);
    Core.GameNum = 0;
    Core.SetKeyword(kKeyword);  // no game number yet: the table is left alone
    for (int i = 0; i < 64; ++i) ASSERT_EQ(Core.GameScramble[i], 100) << i;
    Core.SetNum(558);
    EXPECT_EQ(Core.GetNum(), 558);
    EXPECT_EQ(Core.GameScramble[0], 78);
    signed char before[64];
    std::memcpy(before, Core.GameScramble, 64);
    Core.SetNum(-4);  // not positive: unchanged
    EXPECT_EQ(std::memcmp(before, Core.GameScramble, 64), 0);
    Core.GameNum = 558;
    Core.GameKey[0] = 0;
    Core.Rescramble();  // empty keyword: unchanged
    EXPECT_EQ(std::memcmp(before, Core.GameScramble, 64), 0);
    Core.SetKeyword("A");
    Core.SetTitle("Tiny Quellor");
    EXPECT_STREQ(Core.GameTitle, "Tiny Quellor");
    EXPECT_EQ(Core.GameScramble[0], (65 + 558) % 92);
    EXPECT_EQ(Core.GameScramble[63], (65 + 63 + 558) % 92);
}

// SetNum restarts the processor-clock reference; it must write the whole
// clock value, not part of it (a clock far past 32 bits must not survive).
TEST(Scramble, SetNumReplacesTheWholeProcessorClockReference) {
    const clock_t stale = clock_t(1) << 40;
    GameStartTime = stale;
    Core.SetNum(558);
    EXPECT_LT(GameStartTime, stale);
    EXPECT_EQ(Core.StartTick(), static_cast<int>(GameStartTime));
}

TEST(Scramble, OverlongKeywordsAndTitlesAreCutAndHighBytesStayInTheTable) {
    Core.GameNum = 558;
    Core.SetKeyword(std::string(5000, 'k'));
    EXPECT_EQ(std::strlen(Core.GameKey), 1023u);
    Core.SetTitle(std::string(3000, 't'));
    EXPECT_EQ(std::strlen(Core.GameTitle), 1023u);
    Core.GameNum = 1;
    Core.SetKeyword("\xFF\x80");
    for (int i = 0; i < 64; ++i) {
        ASSERT_GE(Core.GameScramble[i], 0) << i;
        ASSERT_LE(Core.GameScramble[i], 91) << i;
    }
}

TEST(Scramble, ScrambleTxtByHandAndBack) {
    Core.GameNum = 1;
    Core.SetKeyword("A");  // entries (66 + i) % 92
    // Two spaces: acc 66 gives "b", then acc (67 + 66) % 92 = 41 gives "I".
    EXPECT_EQ(Core.ScrambleTxt("  "), "bI");
    EXPECT_EQ(Core.ScrambleTxt(""), "");

    Core.GameNum = 558;
    Core.SetKeyword(kKeyword);
    const std::string record = "PLAYER-00012345 Path A {carried}~not";
    std::string scrambled = Core.ScrambleTxt(record);
    ASSERT_EQ(scrambled.size(), record.size());
    for (char c : scrambled) EXPECT_TRUE(c >= 32 && c <= 123) << int(c);
    std::string expect = record;
    expect[expect.size() - 5] = ' ';  // "}" and "~" lie past "{" and are not carried
    expect[expect.size() - 4] = ' ';
    EXPECT_EQ(Unscramble(Core.GameScramble, scrambled), expect);
    EXPECT_NE(scrambled, record);
}

TEST(Scramble, UncarriedBytesTravelAsSpacesAndThe65thCharacterReusesEntry0) {
    Core.GameNum = 558;
    Core.SetKeyword(kKeyword);
    EXPECT_EQ(Core.ScrambleTxt("a\tb"), Core.ScrambleTxt("a b"));
    EXPECT_EQ(Core.ScrambleTxt("a\xC3" "b"), Core.ScrambleTxt("a b"));
    EXPECT_EQ(Core.ScrambleTxt("|}"), Core.ScrambleTxt("| "));

    std::memset(Core.GameScramble, 0, 64);
    Core.GameScramble[0] = 5;
    std::string out = Core.ScrambleTxt(std::string(66, ' '));
    EXPECT_EQ(out[0], ' ' + 5);
    EXPECT_EQ(out[63], ' ' + 5);
    EXPECT_EQ(out[64], ' ' + 10);  // entry 0 again
    EXPECT_EQ(out[65], ' ' + 10);
}

TEST(Scramble, UnscrambleTxtIsAFixedText) {
    for (const char* s : {"", "abc", "anything at all"})
        EXPECT_EQ(Core.UnscrambleTxt(s), "I haven't coded this bit yet!");
}

TEST(Scramble, Checksums) {
    struct Case {
        std::string text;
        int key, sum;
    };
    const Case cases[] = {
        {"abc", 558, 1937},
        {"abc", 0, 3530},
        {"\xFF", 1, 3520},  // bytes above 127 count negative
        {"Tiny Quellor", -5, 1910},
        {std::string(100, 'x'), 558, 1893},
    };
    for (const Case& c : cases) EXPECT_EQ(Core.Checksum(c.text, c.key), c.sum) << c.text;
    for (int key : {0, 1, 558, -1, 2147483647}) EXPECT_EQ(Core.Checksum("", key), 0);
    Core.GameNum = 558;
    EXPECT_EQ(Core.Checksum("abc"), 1937);
    Core.GameNum = 0;
    EXPECT_EQ(Core.Checksum("abc"), 3530);
    for (int i = 0; i < 200; ++i) {
        int sum = Core.Checksum(std::string(size_t(i), char(i * 7)), i * 1000003);
        ASSERT_TRUE(sum >= 0 && sum <= 3716) << i;
    }
}

TEST(Scramble, KrunchRunLengths) {
    struct Case {
        std::string text, crunched;
    };
    const Case cases[] = {
        {"aaaaaab", "FaAb"},
        {"a", "Aa"},
        {"", ""},
        {std::string(26, 'q'), "Zq"},
        {std::string(27, 'q'), "aq"},
        {std::string(52, 'x'), "zx"},
        {std::string(53, 'x'), "zxAx"},
        {std::string(105, '#'), "z#z#A#"},
        {"abcdefghij", "AaAbAcAdAeAfAgAhAiAj"},       // the last pair takes no space
        {"abcdefghijk", "AaAbAcAdAeAfAgAhAiAj Ak"},   // a space after every ten pairs
        {"aabbccddeeffgghhiijjkkllmmnnooppqqrrssttu",
         "BaBbBcBdBeBfBgBhBiBj BkBlBmBnBoBpBqBrBsBt Au"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.VKrunch(c.text), c.crunched) << c.text;
        EXPECT_EQ(Core.VuKrunch(c.crunched), c.text) << c.crunched;
    }
}

TEST(Scramble, VuKrunchOfBadInputIsSafe) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"A", ""},              // a count with nothing after it
        {"zQz", std::string(52, 'Q')},
        {"Ba  Cb", "aabbb"},    // stray spaces are skipped
        {"?!12", ""},
        {"\xFF" "Bc", "cc"},
        {"[x", std::string(21, 'x')},  // letters past "Z" count from 21
    };
    for (const Case& c : cases) EXPECT_EQ(Core.VuKrunch(c.in), c.out) << c.in;
    // Round trip of mixed runs, spaces and bytes above 127.
    std::string mixed;
    for (int i = 0; i < 400; ++i) mixed.append(size_t(i % 70 + 1), char(i * 37));
    EXPECT_EQ(Core.VuKrunch(Core.VKrunch(mixed)), mixed);
}

}  // namespace
