// The core's file streams: integers, strings, positions, the end-of-file sentinel and long lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// One core shared by every test in this file; SetUp only repoints its home, so anything a test
// leaves open would carry over if TearDown did not close it.
VelkCore Core;  // the scratch ring makes it too big for the stack

using Bytes = std::vector<unsigned char>;

// Each test gets its own base directory.
class Files : public ::testing::Test {
protected:
    // SetUp makes a fresh directory and copies its path into Core.home, so every relative name the
    // core opens resolves inside it, which is where OnDisk and Put look.
    void SetUp() override {
        char tmpl[] = "/tmp/quellor-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::strcpy(Core.home, dir.c_str());
    }
    // Closing first means a test that ends with a file open still has its data written before the
    // directory goes; CloseFile with nothing open is harmless (see NothingOpen).
    void TearDown() override {
        Core.CloseFile();
        std::filesystem::remove_all(dir);
    }
    // Reads the whole file as raw bytes; a missing file gives an empty vector rather than an
    // error.
    Bytes OnDisk(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Binary mode and a std::string with an explicit length keep bytes such as zeros exactly as
    // given.
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string dir;
};

// Each case writes one integer, compares the file byte for byte, then reads it back; e.g. 558 is
// 0x22E, stored low byte first as 2E 02 00 00, and INT_MIN sets only the top bit of the last byte.
TEST_F(Files, IntegersAreFourLittleEndianBytes) {
    struct Case {
        int v;
        Bytes bytes;
    };
    const Case cases[] = {
        {1, {0x01, 0x00, 0x00, 0x00}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {INT_MIN, {0x00, 0x00, 0x00, 0x80}},
        {558, {0x2E, 0x02, 0x00, 0x00}},
    };
    // FileOpen is expected to be 1 only between WriteFile and CloseFile.
    for (const Case& c : cases) {
        ASSERT_EQ(Core.WriteFile("int.bin"), 1);
        EXPECT_EQ(ASys.FileOpen, 1);
        Core.WriteInt(c.v);
        Core.CloseFile();
        EXPECT_EQ(ASys.FileOpen, 0);
        EXPECT_EQ(OnDisk("int.bin"), c.bytes) << c.v;
        ASSERT_EQ(Core.ReadFile("int.bin"), 1);
        EXPECT_EQ(Core.ReadInt(), c.v);
        Core.CloseFile();
    }
}

// WriteString and WriteLine both end with a line feed, so "abc\n" (4), the raw 0xC8 (1), the empty
// line's "\n" (1) and the integer (4) make the 10 bytes that FilePos reports.
TEST_F(Files, StringsBytesAndPositions) {
    ASSERT_EQ(Core.WriteFile("mixed.sav"), 1);
    Core.WriteString("abc");
    Core.WriteByte('\xC8');
    Core.WriteLine("");
    Core.WriteInt(7);
    EXPECT_EQ(Core.FilePos(), 10);
    Core.CloseFile();
    EXPECT_EQ(OnDisk("mixed.sav"), (Bytes{0x61, 0x62, 0x63, 0x0A, 0xC8, 0x0A, 7, 0, 0, 0}));

    ASSERT_EQ(Core.ReadFile("mixed.sav"), 1);
    EXPECT_EQ(Core.ReadLine(), "abc");
    // The byte 0xC8 comes back as 200, so ReadByte returns bytes as unsigned values.
    EXPECT_EQ(Core.ReadByte(), 200);
    // ReadString hands back an index into the Tempstr ring, not the text; after the call that
    // index equals TempstrUse.
    int idx = Core.ReadString();  // the empty line
    EXPECT_EQ(idx, TempstrUse);
    EXPECT_STREQ(Core.Tempstr[idx], "");
    EXPECT_EQ(Core.ReadInt(), 7);
    EXPECT_EQ(Core.FilePos(), 10);
    // Past the end each reader has its own answer: -1 from ReadByte, the sentinel from ReadInt and
    // an empty string from ReadLine.
    EXPECT_EQ(Core.ReadByte(), -1);        // end of file
    EXPECT_EQ(Core.ReadInt(), -37171);     // nothing left for an integer
    EXPECT_EQ(Core.ReadLine(), "");
    // Offset 6 skips "abc\n", the 0xC8 byte and the empty line's feed, landing on the integer.
    Core.FileSeek(0);
    idx = Core.ReadString();
    EXPECT_STREQ(Core.Tempstr[idx], "abc");
    Core.FileSeek(6);
    EXPECT_EQ(Core.ReadInt(), 7);
    Core.FileSeek(-5);  // refused: the position stays
    EXPECT_EQ(Core.FilePos(), 10);
}

// Two bytes cannot make a four-byte integer: ReadInt gives the sentinel, and the following
// ReadByte already sees the end, so the partial bytes are consumed.
TEST_F(Files, ShortTailGivesTheSentinelThenEndOfFile) {
    Put("short.bin", std::string("\x01\x02", 2));
    ASSERT_EQ(Core.ReadFile("short.bin"), 1);
    EXPECT_EQ(Core.ReadInt(), -37171);
    EXPECT_EQ(Core.ReadByte(), -1);
}

// The 3000-character string is cut to 1022 characters plus its feed (1023 bytes); "next\n" adds 5,
// giving 1028, and the cut line still ends where the next one begins.
TEST_F(Files, OverlongStringsAreCutButKeepTheirLineFeed) {
    ASSERT_EQ(Core.WriteFile("long.txt"), 1);
    Core.WriteString(std::string(3000, 'L'));
    Core.WriteString("next");
    Core.CloseFile();
    Bytes disk = OnDisk("long.txt");
    ASSERT_EQ(disk.size(), 1023u + 5u);
    EXPECT_EQ(disk[1022], '\n');
    ASSERT_EQ(Core.ReadFile("long.txt"), 1);
    EXPECT_EQ(Core.ReadLine(), std::string(1022, 'L'));
    EXPECT_EQ(Core.ReadLine(), "next");
}

// ReadLine gives at most 1023 characters per call, so the 2500-character line arrives as 1023 +
// 1023 + 454 with nothing lost; the final unterminated "last" is still returned, then "" at the
// end.
TEST_F(Files, LongLinesComeBackInPiecesWithoutLosingCharacters) {
    std::string line;
    for (int i = 0; i < 2500; ++i) line += char('a' + i % 26);
    Put("wide.txt", line + "\nlast");  // and a last line without a line feed
    ASSERT_EQ(Core.ReadFile("wide.txt"), 1);
    std::string a = Core.ReadLine(), b = Core.ReadLine(), c = Core.ReadLine();
    EXPECT_EQ(a.size(), 1023u);
    EXPECT_EQ(b.size(), 1023u);
    EXPECT_EQ(a + b + c, line);
    EXPECT_EQ(Core.ReadLine(), "last");
    EXPECT_EQ(Core.ReadLine(), "");
}

// With no file open every call is a no-op: writes are dropped, reads give 0 or "", FilePos is 0,
// and nothing is created in the directory.
TEST_F(Files, NothingOpen) {
    StartLog();
    EXPECT_EQ(Core.ReadFile("missing.sav"), 0);
    EXPECT_EQ(TakeLog(), "Error Reading File\n");
    EXPECT_EQ(ASys.FileOpen, 0);
    EXPECT_EQ(ASys.MyOpenFile, nullptr);

    Core.WriteInt(5);  // ignored
    Core.WriteByte('x');
    Core.WriteString("x");
    EXPECT_EQ(Core.ReadInt(), 0);
    EXPECT_EQ(Core.ReadByte(), 0);
    EXPECT_EQ(Core.ReadLine(), "");
    // Planting text in the slot after TempstrUse makes the check fail if ReadString returns that
    // slot without clearing it.
    std::strcpy(Core.Tempstr[(TempstrUse + 1) % 30], "stale");
    EXPECT_STREQ(Core.Tempstr[Core.ReadString()], "");
    EXPECT_EQ(Core.FilePos(), 0);
    Core.FileSeek(3);
    Core.CloseFile();
    Core.CloseFile();
    EXPECT_EQ(ASys.FileOpen, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));  // nothing was created

    StartLog();
    // A name through folders that do not exist cannot be opened for writing; the error is logged
    // and nothing stays open.
    EXPECT_EQ(Core.WriteFile("no/such/dir.sav"), 0);
    EXPECT_EQ(TakeLog(), "Error Writing File\n");
    EXPECT_EQ(ASys.FileOpen, 0);

    StartLog();
    EXPECT_EQ(Core.ReadFile(""), 0);  // the base directory itself is no file
    EXPECT_EQ(TakeLog(), "Error Reading File\n");
    EXPECT_EQ(ASys.FileOpen, 0);
}

// Opening another file closes the current one first, so first.sav is complete on disk as soon as
// second.sav opens, and second.sav likewise once first.sav is reopened for reading.
TEST_F(Files, OpeningAgainFinishesThePreviousFile) {
    ASSERT_EQ(Core.WriteFile("first.sav"), 1);
    Core.WriteInt(1);
    Core.WriteString("abc");
    ASSERT_EQ(Core.WriteFile("second.sav"), 1);  // first.sav is now complete and closed
    EXPECT_EQ(OnDisk("first.sav"), (Bytes{1, 0, 0, 0, 0x61, 0x62, 0x63, 0x0A}));
    Core.WriteInt(2);
    ASSERT_EQ(Core.ReadFile("first.sav"), 1);
    EXPECT_EQ(OnDisk("second.sav"), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(Core.ReadInt(), 1);
    // A failed open still closes what was open.
    StartLog();
    EXPECT_EQ(Core.ReadFile("missing.sav"), 0);
    TakeLog();
    EXPECT_EQ(ASys.FileOpen, 0);
    // The failed open dropped the earlier read handle, so ReadInt falls back to the no-file 0.
    EXPECT_EQ(Core.ReadInt(), 0);
}

// WriteFile truncates: a 100-byte file rewritten with one byte holds only that byte.
TEST_F(Files, WriteTruncatesAnOldFile) {
    Put("old.sav", std::string(100, 'z'));
    ASSERT_EQ(Core.WriteFile("old.sav"), 1);
    Core.WriteByte('k');
    Core.CloseFile();
    EXPECT_EQ(OnDisk("old.sav"), (Bytes{'k'}));
}

}  // namespace
