// The string helpers: ring buffers, number conversions, the name alphabet, pads, ordinals and substrings.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>

#include "VelkCore.h"

namespace {

// One object serves every test in this file, so the ring index TempstrUse carries over between
// tests. Tests that check ring positions set TempstrUse first or measure from whatever it holds.
VelkCore Core;  // the scratch ring makes it too big for the stack

TEST(Strings, RingHands30BuffersRoundAndKeepsEachFor29FurtherUses) {
    char* first = Core.fstr("first %d", 1);
    // Read straight after the call, TempstrUse names the slot that fstr just wrote, so the index
    // moves forward before the write.
    int firstIndex = TempstrUse;
    EXPECT_EQ(first, Core.Tempstr[firstIndex]);
    for (int i = 0; i < 29; ++i) {
        char* other = Core.fstr("other %d", i);
        EXPECT_NE(other, first);
    }
    EXPECT_STREQ(first, "first 1");  // still intact after 29 further uses
    // This is the 31st call since first. There are 30 slots, so the index comes back to
    // firstIndex, for example from 7 through 30 steps to 7 again.
    char* again = Core.fstr("x");
    EXPECT_EQ(again, first);  // the 31st call overwrites the 1st
    EXPECT_STREQ(first, "x");
    EXPECT_EQ(TempstrUse, firstIndex);
}

TEST(Strings, RingIndexWrapsFrom29ToZero) {
    // Slot 29 is the last one, so the next call moves the index past the end and back to 0 instead
    // of to 30.
    TempstrUse = 29;
    Core.tstr("%s-%d", "wrap", 7);
    EXPECT_EQ(TempstrUse, 0);
    EXPECT_STREQ(Core.Tempstr[0], "wrap-7");
}

// Starting at slot 3, the write lands in slot 4. The 'K' planted in slot 5 shows that a
// 20000-character result is cut to 16383 characters and nothing spills into the next buffer.
TEST(Strings, FormattingNeverWritesPastARingBuffer) {
    std::string huge(20000, 'y');
    TempstrUse = 3;
    Core.Tempstr[5][0] = 'K';  // the buffer after the one written
    char* out = Core.fstr("%s", huge.c_str());
    EXPECT_EQ(TempstrUse, 4);
    EXPECT_EQ(std::string(out), std::string(16383, 'y'));
    EXPECT_EQ(Core.Tempstr[5][0], 'K');
    // Two 20000-character arguments make 40000 characters, and they are still cut to the same
    // 16383.
    Core.tstr("%s%s", huge.c_str(), huge.c_str());
    EXPECT_EQ(std::string(Core.Tempstr[TempstrUse]).size(), 16383u);
}

// The pad functions move the ring on by three places, while Strip and nth move it by one. A caller
// holding ring pointers has to count three uses for each pad call.
TEST(Strings, PadsUseThreeRingPlacesAndStripOne) {
    TempstrUse = 0;
    Core.LeftPad("ab", 5, '.');
    EXPECT_EQ(TempstrUse, 3);
    Core.RightPad("ab", 5, '.');
    EXPECT_EQ(TempstrUse, 6);
    Core.Strip("a b");
    EXPECT_EQ(TempstrUse, 7);
    Core.nth(3);
    EXPECT_EQ(TempstrUse, 8);
}

// Hex gives upper-case digits and Bin gives no leading zeros. Negative values come out as their
// 32-bit two's-complement patterns, so -1 gives eight F digits and thirty-two 1 digits.
TEST(Strings, HexAndBin) {
    struct Case {
        int v;
        const char* hex;
        const char* bin;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {5, "5", "101"},
        {255, "FF", "11111111"},
        {-1, "FFFFFFFF", "11111111111111111111111111111111"},
        {INT_MIN, "80000000", "10000000000000000000000000000000"},
        {0x1234ABCD, "1234ABCD", "10010001101001010101111001101"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.Hex(c.v), c.hex);
        EXPECT_EQ(Core.Bin(c.v), c.bin);
        EXPECT_EQ(Core.HexToInt(c.hex), c.v);  // reads back as the same 32 bits
        EXPECT_EQ(Core.BinToInt(c.bin), c.v);
    }
}

// Each reader skips leading blanks and stops at the first character it cannot use. For "  12G4",
// hex stops at G to give 0x12, binary stops at '2' to give 1, and decimal gives 12. With "0x1f",
// only hex takes the prefix; binary and decimal stop at 'x' and give 0. A leading '-' negates the
// result, so "-10" gives -16 in hex and -2 in binary.
TEST(Strings, ReadingNumbersFromText) {
    struct Case {
        const char* text;
        int hex, bin, dec;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"zz", 0, 0, 0},
        {"  12G4", 0x12, 1, 12},
        {"0x1f", 0x1f, 0, 0},
        {"-10", -16, -2, -10},
        {"+101", 0x101, 5, 101},
        // Decimal saturates; hex and bin keep the low 32 bits.
        {"99999999999", int(0x99999999u), 0, INT_MAX},
        {"-99999999999", 0x66666667, 0, INT_MIN},
        {"11111111111111111111111111111111111", -1, -1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Core.HexToInt(c.text), c.hex);
        EXPECT_EQ(Core.BinToInt(c.text), c.bin);
        EXPECT_EQ(Core.StrToInt(c.text), c.dec);
        EXPECT_EQ(Core.ToInt(c.text), c.dec);
    }
}

// Char64 maps 0 to '_', 1 to '-', 2–11 to the digits, 12–37 to A–Z and 38–63 to a–z. Only the low
// six bits count, so -1 gives 63, and both -64 and INT_MIN give 0. Char64b differs only in showing
// 0 as a space.
TEST(Strings, Char64Alphabet) {
    struct Case {
        int v;
        char c, b;
    };
    const Case cases[] = {
        {0, '_', ' '}, {1, '-', '-'},  {2, '0', '0'},   {11, '9', '9'}, {12, 'A', 'A'},
        {37, 'Z', 'Z'}, {38, 'a', 'a'}, {63, 'z', 'z'}, {-1, 'z', 'z'}, {64, '_', ' '},
        {65, '-', '-'}, {-64, '_', ' '}, {INT_MIN, '_', ' '}, {INT_MAX, 'z', 'z'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.Char64(c.v), c.c) << c.v;
        EXPECT_EQ(Core.Char64b(c.v), c.b) << c.v;
    }
    for (int v = 0; v < 64; ++v) EXPECT_EQ(Core.Int64(Core.Char64(v)), v);
    EXPECT_NE(Core.Int64(' '), 0);  // the display space does not map back
}

// The first character carries the lowest six bits, so 1 gives "-___" and 64 gives "_-__". Bits
// above the 24th are dropped, so -1 reads back as 0xFFFFFF.
TEST(Strings, Char64x4PacksTheLow24Bits) {
    struct Case {
        long v;
        const char* text;
    };
    const Case cases[] = {
        {0, "____"}, {1, "-___"}, {63, "z___"}, {64, "_-__"}, {(1L << 24) - 1, "zzzz"},
        {-1, "zzzz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.Char64x4(c.v), c.text) << c.v;
        EXPECT_EQ(Core.Int64x4(c.text), int(c.v & 0xFFFFFF)) << c.v;
    }
    // Stepping by 4099 samples about 4000 values spread over the whole 24-bit range for the round
    // trip.
    for (long v = 0; v < (1L << 24); v += 4099) EXPECT_EQ(Core.Int64x4(Core.Char64x4(v).c_str()), v);
    // Shorter texts count the missing characters as 0 instead of reading on.
    EXPECT_EQ(Core.Int64x4("-"), 1);
    EXPECT_EQ(Core.Int64x4(""), 0);
    EXPECT_EQ(Core.Int64x4(nullptr), 0);
}

// Up to six letters are packed as 5-bit fields, A=1 to Z=26, with the first letter at bit 25. Case
// is ignored. "ab" gives (1<<25)+(2<<20) = 35651584. A digit or high byte takes a zero field and
// unpacks as a space, which is why the 'b' in "A1b" lands at bit 15.
TEST(Strings, SixDigitStringPacksLetters) {
    struct Case {
        const char* text;
        long packed;
        const char* unpacked;
    };
    const Case cases[] = {
        {"ab", 35651584, "AB    "},
        {"AB", 35651584, "AB    "},
        {"", 0, "      "},
        {"A1b", (1L << 25) + (2L << 15), "A B   "},
        {"Quellors", 0, "QUELLO"},  // only six letters fit
        {"ZZZZZZ", 0, "ZZZZZZ"},
        {"\xC1z", 26L << 20, " Z    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long packed = Core.SixDigitString(std::string(c.text));
        // A packed value of 0 in the table means only the unpacked text is checked.
        if (c.packed) {
            EXPECT_EQ(packed, c.packed);
        }
        EXPECT_LT(packed, 1L << 30);
        EXPECT_EQ(Core.SixDigitString(packed), c.unpacked);
    }
    // The two- and three-argument forms join the six-character fields of each value in argument
    // order, keeping the trailing spaces.
    long a = Core.SixDigitString(std::string("PLAYER")), b = Core.SixDigitString(std::string("ONE"));
    EXPECT_EQ(Core.SixDigitString(a, b), "PLAYERONE   ");
    EXPECT_EQ(Core.SixDigitString(b, a, b), "ONE   PLAYERONE   ");
    EXPECT_EQ(Core.SixDigitString(-1L), "      ");  // 31 in every field is no letter
}

// The cases pin the suffix choice. 11, 12 and 13 take "th", 111 takes "st", and zero or any
// negative number takes "th".
TEST(Strings, Ordinals) {
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0th"},   {-1, "-1th"}, {1, "1st"},   {2, "2nd"},     {3, "3rd"},   {4, "4th"},
        {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},   {22, "22nd"}, {23, "23rd"},
        {101, "101st"}, {111, "111st"}, {-21, "-21th"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Core.nth(c.n), c.text) << c.n;
}

// Counts are clipped to the string before use. A negative start cuts the range short, so (-2, 4)
// covers positions 0–1 and gives "ab". The sum start+len does not wrap: (1, INT_MAX) still gives
// "bcdef", and (INT_MIN, INT_MAX) gives "".
TEST(Strings, SubstringsClipWhateverTheCounts) {
    struct Case {
        int start, len;
        const char* left;   // Left(s, len)
        const char* right;  // Right(s, len)
        const char* mid;    // Mid(s, start, len)
    };
    const std::string s = "abcdef";
    const Case cases[] = {
        {0, 3, "abc", "def", "abc"},
        {2, 2, "ab", "ef", "cd"},
        {4, 10, "abcdef", "abcdef", "ef"},
        {0, 0, "", "", ""},
        {0, -3, "", "", ""},
        {-2, 4, "abcd", "cdef", "ab"},
        {6, 2, "ab", "ef", ""},
        {99, 1, "a", "f", ""},
        {INT_MAX, INT_MAX, "abcdef", "abcdef", ""},
        {INT_MIN, INT_MAX, "abcdef", "abcdef", ""},
        {1, INT_MAX, "abcdef", "abcdef", "bcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << "," << c.len);
        EXPECT_EQ(Core.Left(s, c.len), c.left);
        EXPECT_EQ(Core.Right(s, c.len), c.right);
        EXPECT_EQ(Core.Mid(s, c.start, c.len), c.mid);
    }
    EXPECT_EQ(Core.Right("", 3), "");
    EXPECT_EQ(Core.Mid("", 0, 3), "");
}

// Trim drops leading and trailing control characters, spaces and high bytes. Strip removes spaces
// anywhere and keeps tabs, newlines and high bytes, so "\t a b \n" becomes "\tab\n".
TEST(Strings, TrimAndStrip) {
    struct Case {
        std::string in, trimmed, stripped;
    };
    const Case cases[] = {
        {"  word  ", "word", "word"},
        {"   ", "", ""},
        {"", "", ""},
        {"\t a b \n", "a b", "\tab\n"},
        {"\xA0word\xFF", "word", "\xA0word\xFF"},  // bytes above 127 count as blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.Trim(c.in), c.trimmed);
        EXPECT_EQ(Core.Strip(c.in), c.stripped);
    }
    EXPECT_EQ(Core.Strip(std::string(20000, 'q')).size(), 16383u);  // one ring buffer's worth
}

// LeftPad keeps the text on the left and pads to its right, cutting longer text to its first n
// characters. RightPad pads on the left and keeps the last n characters. With "abc" and n=2000,
// the field is limited to 1020, giving 1017 pad characters. Text of 1023 or more characters yields
// "".
TEST(Strings, PadsFitTheTextIntoAField) {
    struct Case {
        std::string in;
        unsigned n;
        char c;
        std::string left, right;
    };
    const std::string big(1500, 'b');
    const Case cases[] = {
        {"ab", 5, '.', "ab...", "...ab"},
        {"abcdef", 3, '.', "abc", "def"},
        {"abc", 3, '.', "abc", "abc"},
        {"", 2, '0', "00", "00"},
        {"ab", 0, '.', "", ""},
        // The field and the text together stay within 1023 characters.
        {"7", unsigned(-1), ' ', "7" + std::string(1021, ' '), std::string(1021, ' ') + "7"},
        {"abc", 2000, '.', "abc" + std::string(1017, '.'), std::string(1017, '.') + "abc"},
        {std::string(1023, 'a'), 5, '.', "", ""},
        {big, 2000, '.', "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.size() << " in " << c.n);
        EXPECT_EQ(Core.LeftPad(c.in, c.n, c.c), c.left);
        EXPECT_EQ(Core.RightPad(c.in, c.n, c.c), c.right);
    }
}

// The text is split at its first '='. Input with no '=' gives the marker "-=+=-" for both halves,
// which an empty key or value never does.
TEST(Strings, KeyValueHalves) {
    struct Case {
        const char* in;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"Volume=7", "Volume", "7"},
        {"a=b=c", "a", "b=c"},
        {"=x", "", "x"},
        {"x=", "x", ""},
        {"no field", "-=+=-", "-=+=-"},
        {"", "-=+=-", "-=+=-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Core.iniLeft(c.in), c.left) << c.in;
        EXPECT_EQ(Core.iniRight(c.in), c.right) << c.in;
    }
}

// Fields are numbered from 1, and an empty field between two separators comes back as "". Field 0,
// a negative field, or any field past the last gives the marker. A trailing separator adds no
// field to Split, yet SplitCount is always the separator count plus one, so "" counts 1.
TEST(Strings, SplitFields) {
    struct Case {
        const char* in;
        int n;
        const char* field;
    };
    const char* paths = "Path A|Path B|Random";
    const Case cases[] = {
        {paths, 1, "Path A"}, {paths, 2, "Path B"}, {paths, 3, "Random"}, {paths, 4, "-=+=-"},
        {paths, 0, "-=+=-"},  {paths, -1, "-=+=-"}, {"a||c", 2, ""},       {"a||c", 3, "c"},
        {"a|b|", 2, "b"},     {"a|b|", 3, "-=+=-"}, {"|", 1, ""},          {"|", 2, "-=+=-"},
        {"", 1, "-=+=-"},     {"solo", 1, "solo"},  {"solo", 2, "-=+=-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core.Split(c.in, '|', c.n), c.field) << c.in << " #" << c.n;
    EXPECT_EQ(Core.SplitCount(paths, '|'), 3);
    EXPECT_EQ(Core.SplitCount("", '|'), 1);
    EXPECT_EQ(Core.SplitCount("a||c|", '|'), 4);
}

// The clock is not fixed here, so only the shape of each text and the ranges of the parts are
// checked. The seconds range allows 60.
TEST(Strings, DateAndTimeTexts) {
    const struct {
        std::string text;
        const char* pattern;
    } cases[] = {
        {Core.Date_str(), R"(\d\d/\d\d/\d{4})"},
        {Core.Time_str(), R"(\d\d:\d\d:\d\d)"},
        {Core.DateTime_str(), R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"},
        {Core.DateTime_file(), R"(\d\d-\d\d-\d{4}_\d\d-\d\d-\d\d)"},
        {Core.DateTime_fileb(), R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)"},
    };
    for (const auto& c : cases) EXPECT_TRUE(std::regex_match(c.text, std::regex(c.pattern))) << c.text;
    EXPECT_GE(Core.Date_Year(), 2024);
    EXPECT_TRUE(Core.Date_Month() >= 1 && Core.Date_Month() <= 12);
    EXPECT_TRUE(Core.Date_Day() >= 1 && Core.Date_Day() <= 31);
    EXPECT_TRUE(Core.Time_Hour() >= 0 && Core.Time_Hour() <= 23);
    EXPECT_TRUE(Core.Time_Minute() >= 0 && Core.Time_Minute() <= 59);
    EXPECT_TRUE(Core.Time_Second() >= 0 && Core.Time_Second() <= 60);
    // The year field of the sortable stamp is the current year.
    EXPECT_EQ(std::stoi(Core.DateTime_fileb().substr(0, 4)), Core.Date_Year());
}

}  // namespace
