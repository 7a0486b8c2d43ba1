// Settings file and save file: layout, checksums, the user ID, and what
// Load makes of missing, short, long, damaged and foreign files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "LogRecorder.h"
#include "ScreenFixture.h"

namespace {

namespace fs = std::filesystem;

const char* kSaveName = "Save_558_Tiny_Quellor.sav";

// Where binding slot `slot` of `action` lies in "Settings.sav": after the
// settings entries the file keeps, action by action.
constexpr size_t BindingAt(int action, int slot) {
    return 4 * (Setting::SaveFileFirst + action * kBindingSlots + slot);
}

// ThisGame as launch leaves it before Load: identity, keyword, defaults and
// default bindings, with home in a fresh directory.
class SaveFiles : public ScreenTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeHome());
        Identify();
        Defaults();
    }
    void TearDown() override {
        ThisGame.CloseFile();
        fs::remove_all(dir);
    }
    static void Defaults() {
        for (int64_t& v : ThisGame.ScoreTable) v = 0;
        ResetSettings(7);
    }
    // Load with its log captured.
    static std::string LoadLog() {
        StartLog();
        ThisGame.Load();
        return TakeLog();
    }
    static std::string SaveLog() {
        StartLog();
        ThisGame.Save();
        return TakeLog();
    }
    std::vector<unsigned char> Bytes(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void PutBytes(const std::string& name, const std::vector<unsigned char>& b) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    int32_t IntAt(const std::string& name, size_t offset) {
        auto b = Bytes(name);
        return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
                       uint32_t(b[offset + 3]) << 24);
    }
    void PutIntAt(const std::string& name, size_t offset, int32_t v) {
        auto b = Bytes(name);
        for (int k = 0; k < 4; ++k) b[offset + k] = uint8_t(uint32_t(v) >> (8 * k));
        PutBytes(name, b);
    }
    // A player with history: a user ID, a name, options, progress and scores.
    static void FillPlayer() {
        ThisGame.Settings[Setting::SfxVolume] = 3;
        ThisGame.Settings[Setting::Overscan] = 4;
        ThisGame.Settings[Setting::UserIdDate] = 20261212;
        ThisGame.Settings[Setting::UserIdTime] = 183059;
        ThisGame.Settings[Setting::UserIdRandom] = 4567890;
        ThisGame.Settings[Setting::UserIdCheck] = ThisGame.UserCheck();
        ThisGame.Settings[Setting::Name] = 12 | 13 << 8;  // "AB"
        ThisGame.Settings[77] = -5;           // unused entries travel too
        ThisGame.Settings[Setting::GamesStarted] = 9;
        ThisGame.Settings[Setting::Path] = 3;
        ThisGame.Settings[150] = 123456;
        for (int i = 0; i < 22000; i += 7) ThisGame.ScoreTable[i] = i * 13 + 1;
        ThisGame.ScoreTable[21] = -42;
        ThisGame.ScoreTable[65] = (int64_t(5) << 32) + 77;  // only the low 32 bits are kept
        ThisGame.SetKey(Action::Button1, 71);  // G joins Button 1
    }
};

TEST_F(SaveFiles, ChecksumValues) {
    ThisGame.Settings[Setting::UserIdDate] = ThisGame.Settings[Setting::UserIdTime] = 0;
    for (int w = Setting::SaveFileFirst; w < Setting::Count; ++w) ThisGame.Settings[w] = 0;
    EXPECT_EQ(ThisGame.ProgressChecksum(), 198100);
    int a, b, c;
    ThisGame.ChecksumKeys(a, b, c);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 2);
    // Negative user parts keep their sign through the truncating remainder.
    ThisGame.Settings[Setting::UserIdDate] = -7;
    ThisGame.Settings[Setting::UserIdTime] = -5;
    ThisGame.ChecksumKeys(a, b, c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);

    // The sum is rounded to single precision before the remainder: past
    // 2^24 odd sums lose their lowest bit.
    EXPECT_EQ(MyGame::ChecksumStep(16777216, 1, 37961356), 16777216);
    EXPECT_EQ(MyGame::ChecksumStep(16777216, 3, 37961356), 16777220);
    EXPECT_EQ(MyGame::ChecksumStep(37961352, 8, 37961356), 4);
    EXPECT_EQ(MyGame::ChecksumStep(37961355, 2, 37961356), 0);  // 37961357 rounds to the divisor
    EXPECT_EQ(MyGame::ChecksumStep(0, -10, 37961356), -10);  // the remainder keeps the dividend's sign
    // Wrapping terms are defined: no overflow trap, a plain 32-bit wrap.
    EXPECT_EQ(MyGame::ChecksumStep(0, ThisGame.ScoreTerm(0, 2147483647, 7, 7, 7), 37961356),
              int(std::fmod(float(int32_t(uint32_t(7) * uint32_t(2147483647u + 558u) + 49u)), 37961356.0f)));
}

TEST_F(SaveFiles, SaveFileNameIsFileSafe) {
    EXPECT_EQ(ThisGame.SaveFileName(), kSaveName);
    ThisGame.SetTitle("A&b`c\"d>e#f^g{h}i<j|k%l?m+n$o,p q\xc3\xa9r/s");
    EXPECT_EQ(ThisGame.SaveFileName(), "Save_558_A_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_qr/s.sav");
}

TEST_F(SaveFiles, FirstRunWithoutFiles) {
    std::string log = LoadLog();
    EXPECT_NE(log.find("> Load Settings\n"), std::string::npos);
    EXPECT_NE(log.find("Error Reading File\n"), std::string::npos);
    EXPECT_NE(log.find("> Load Scores\n"), std::string::npos);
    EXPECT_NE(log.find("> Reset User\n"), std::string::npos);
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(log.find("Clearing Scoreboard"), std::string::npos);
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 7);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 2);
    // The new user ID: today's date, a time, a number of at least 1000.
    EXPECT_EQ(ThisGame.Settings[Setting::UserIdDate],
              ThisGame.Date_Year() * 10000 + ThisGame.Date_Month() * 100 + ThisGame.Date_Day());
    EXPECT_GE(ThisGame.Settings[Setting::UserIdTime], 0);
    EXPECT_LE(ThisGame.Settings[Setting::UserIdTime], 235959);
    EXPECT_GE(ThisGame.Settings[Setting::UserIdRandom], 1000);
    EXPECT_LE(ThisGame.Settings[Setting::UserIdRandom], 9999999);
    EXPECT_EQ(ThisGame.Settings[Setting::UserIdCheck], ThisGame.UserCheck());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ThisGame.Settings[Setting::SaveIdDate + k], ThisGame.Settings[Setting::UserIdDate + k]);
    EXPECT_EQ(ThisGame.Settings[Setting::SaveIdCheck], ThisGame.SaveUserCheck());
    std::string id = ThisGame.Strip(ThisGame.SixDigitString(ThisGame.Settings[Setting::UserIdDate],
                                                            ThisGame.Settings[Setting::UserIdTime],
                                                            ThisGame.Settings[Setting::UserIdRandom]));
    EXPECT_NE(log.find("> User ID '" + id + "'\n"), std::string::npos);

    EXPECT_EQ(SaveLog(), "");
    EXPECT_EQ(fs::file_size(dir + "/Settings.sav"), 4496u);
    EXPECT_EQ(fs::file_size(dir + "/" + kSaveName), 90788u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // no temporaries left
}

TEST_F(SaveFiles, LoadAfterSaveRestoresEverything) {
    FillPlayer();
    int settings[Setting::Count];
    std::memcpy(settings, ThisGame.Settings, sizeof settings);
    settings[Setting::SaveIdDate] = settings[Setting::UserIdDate];
    settings[Setting::SaveIdTime] = settings[Setting::UserIdTime];
    settings[Setting::SaveIdRandom] = settings[Setting::UserIdRandom];
    settings[Setting::SaveIdCheck] = settings[Setting::SaveIdDate] % 53496 + settings[Setting::SaveIdTime] % 37171 +
                                     settings[Setting::SaveIdRandom] % 17021;
    std::memcpy(ThisGame.Settings, settings, sizeof settings);
    std::vector<int64_t> scores(ThisGame.ScoreTable, ThisGame.ScoreTable + 22000);
    int keys[Action::Count][kBindingSlots];
    for (int a = 0; a < Action::Count; ++a)
        for (int k = 0; k < kBindingSlots; ++k) keys[a][k] = ThisGame.KeyValue(a, k);
    ThisGame.Save();

    Defaults();
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(log.find("Reset User"), std::string::npos);
    EXPECT_EQ(log.find("Clearing Scoreboard"), std::string::npos);
    for (int i = 0; i < Setting::Count; ++i) EXPECT_EQ(ThisGame.Settings[i], settings[i]) << "entry " << i;
    for (int i = 0; i < 22000; ++i) {
        int64_t want = int32_t(uint32_t(uint64_t(scores[i])));
        ASSERT_EQ(ThisGame.ScoreTable[i], want) << "score " << i;
    }
    EXPECT_EQ(ThisGame.ScoreTable[21], -42);  // sign-extended
    EXPECT_EQ(ThisGame.ScoreTable[65], 77);
    for (int a = 0; a < Action::Count; ++a)
        for (int k = 0; k < kBindingSlots; ++k) ASSERT_EQ(ThisGame.KeyValue(a, k), keys[a][k]) << a << "/" << k;
}

TEST_F(SaveFiles, FileLayout) {
    FillPlayer();
    ThisGame.Save();
    // Settings: 100 entries, then action by action its 64 slots.
    EXPECT_EQ(IntAt("Settings.sav", 4 * Setting::SfxVolume), 3);
    EXPECT_EQ(IntAt("Settings.sav", 4 * Setting::Name), 12 | 13 << 8);
    EXPECT_EQ(IntAt("Settings.sav", BindingAt(Action::Button1, kBindingSlots - 1)), 71);  // Button 1's newest
    // Save file: entries 100..199, the progress checksum, then blocks.
    EXPECT_EQ(IntAt(kSaveName, 4 * (Setting::GamesStarted - Setting::SaveFileFirst)), 9);
    EXPECT_EQ(IntAt(kSaveName, 400), ThisGame.ProgressChecksum());
    EXPECT_EQ(IntAt(kSaveName, 404), 1);            // score 0
    EXPECT_EQ(IntAt(kSaveName, 416 - 4 - 4), 0);    // score 1
    int a, b, c;
    ThisGame.ChecksumKeys(a, b, c);
    // First block: values 0 and 1; only value 0 is non-zero.
    EXPECT_EQ(IntAt(kSaveName, 412), MyGame::ChecksumStep(0, ThisGame.ScoreTerm(0, 1, a, b, c), 37961356));
    // The k-th block checksum ends at 416 + 152 (k - 1); block 2 holds 2..38.
    int run = 0;
    for (int i = 2; i <= 38; ++i) {
        int v = int(ThisGame.ScoreTable[i]);
        EXPECT_EQ(IntAt(kSaveName, 416 + 4 * (i - 2)), v);
        if (v) run = MyGame::ChecksumStep(run, ThisGame.ScoreTerm(i, v, a, b, c), 37961356);
    }
    EXPECT_EQ(IntAt(kSaveName, 416 + 152 - 4), run);
    // The last block checksum (595th) and the final partial block.
    run = 0;
    for (int i = 21980; i < 22000; ++i) {
        int v = int(ThisGame.ScoreTable[i]);
        EXPECT_EQ(IntAt(kSaveName, 416 + 152 * 594 + 4 * (i - 21980)), v);
        if (v) run = MyGame::ChecksumStep(run, ThisGame.ScoreTerm(i, v, a, b, c), 37961356);
    }
    EXPECT_EQ(IntAt(kSaveName, 90784), run);

    // A board of zeros checksums to 0.
    for (int64_t& v : ThisGame.ScoreTable) v = 0;
    ThisGame.Save();
    EXPECT_EQ(IntAt(kSaveName, 416 + 152 * 10 - 4), 0);
    EXPECT_EQ(IntAt(kSaveName, 90784), 0);
}

// Damage of every kind to the save file ends in one "Checksum Error", then
// "Clearing Scoreboard" with progress and scores zeroed; the settings file
// is untouched by it.
TEST_F(SaveFiles, DamagedSaveFileIsCleared) {
    FillPlayer();
    ThisGame.Save();
    const auto good = Bytes(kSaveName);
    ASSERT_EQ(good.size(), 90788u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    auto flip = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x10;
        return b;
    };
    cases.push_back({"a progress entry changed", flip(4)});
    cases.push_back({"the progress checksum changed", flip(401)});
    cases.push_back({"a score changed", flip(416 + 152 * 3 + 8)});
    cases.push_back({"a block checksum changed", flip(416 + 152 * 7 - 4)});
    cases.push_back({"the final checksum changed", flip(90785)});
    cases.push_back({"the last score changed", flip(90780)});
    cases.push_back({"empty", {}});
    cases.push_back({"cut mid-file", std::vector<unsigned char>(good.begin(), good.begin() + 50000)});
    cases.push_back({"cut by two bytes", std::vector<unsigned char>(good.begin(), good.end() - 2)});
    std::mt19937 rng(558);
    for (int n = 0; n < 5; ++n) {
        auto b = good;
        for (int k = 0; k < 40; ++k) b[rng() % b.size()] = uint8_t(rng());
        cases.push_back({"random damage", b});
    }
    std::vector<unsigned char> noise(90788);
    for (auto& x : noise) x = uint8_t(rng());
    cases.push_back({"random bytes", noise});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutBytes(kSaveName, c.bytes);
        Defaults();
        ThisGame.ScoreTable[25] = 999;  // what memory held is wiped too
        std::string log = LoadLog();
        size_t err = log.find("> Checksum Error\n");
        ASSERT_NE(err, std::string::npos);
        EXPECT_EQ(log.find("Checksum Error", err + 3), std::string::npos);  // once
        EXPECT_NE(log.find("> Clearing Scoreboard\n", err), std::string::npos);
        EXPECT_EQ(log.find("Reset User"), std::string::npos);
        for (int i = 0; i < 22000; ++i) ASSERT_EQ(ThisGame.ScoreTable[i], 0) << i;
        for (int w = Setting::SaveFileFirst; w < Setting::Count; ++w)
            if (w != Setting::Path && (w < Setting::SaveIdDate || w > Setting::SaveIdCheck)) {
                ASSERT_EQ(ThisGame.Settings[w], 0) << w;
            }
        EXPECT_EQ(ThisGame.Settings[Setting::Path], 1);
        EXPECT_EQ(ThisGame.Settings[Setting::SaveIdDate], 20261212);  // rebound to the settings' user
        EXPECT_EQ(ThisGame.Settings[Setting::Overscan], 4);             // settings kept
        // The next save writes a consistent file again.
        ThisGame.Save();
        Defaults();
        EXPECT_EQ(LoadLog().find("Checksum Error"), std::string::npos);
    }
}

TEST_F(SaveFiles, StoredEndOfFileMarkPassesAsAChecksum) {
    FillPlayer();
    ThisGame.Save();
    // Any block whose stored checksum is -37171 is accepted whatever it holds.
    PutIntAt(kSaveName, 416 + 152 * 2 - 4, -37171);
    PutIntAt(kSaveName, 416 + 152 * 2 - 8, 31337);
    PutIntAt(kSaveName, 400, -37171);
    PutIntAt(kSaveName, 90784, -37171);
    Defaults();
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(ThisGame.ScoreTable[2 * 37 + 1], 31337);  // the last value of block 3
}

TEST_F(SaveFiles, OverlongFilesReadTheirLayoutAndIgnoreTheRest) {
    FillPlayer();
    ThisGame.Save();
    auto s = Bytes("Settings.sav");
    s.resize(s.size() + 1000, 0xAB);
    PutBytes("Settings.sav", s);
    auto v = Bytes(kSaveName);
    v.resize(v.size() + 1000, 0xCD);
    PutBytes(kSaveName, v);
    Defaults();
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(log.find("Reset User"), std::string::npos);
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 3);
    EXPECT_EQ(ThisGame.ScoreTable[7], 7 * 13 + 1);
}

TEST_F(SaveFiles, ShortOrEmptySettingsKeepTheDefaults) {
    FillPlayer();
    ThisGame.Save();
    const auto full = Bytes("Settings.sav");
    struct Case {
        const char* what;
        size_t keep;
    };
    const Case cases[] = {{"empty", 0}, {"half an entry", 2}, {"entries only to 20", 80}, {"entries, no bindings", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutBytes("Settings.sav", std::vector<unsigned char>(full.begin(), full.begin() + c.keep));
        Defaults();
        std::string log = LoadLog();
        // The user ID (entries 24..27) came with the file only when it is long enough.
        EXPECT_EQ(log.find("Reset User") != std::string::npos, c.keep < 112);
        EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], c.keep >= 4 ? 3 : 7);
        EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);
        EXPECT_EQ(ThisGame.Settings[Setting::Name], c.keep >= 400 ? (12 | 13 << 8) : 0);
        // The bindings stay the defaults: Button 1 still ends with pad 3's button.
        EXPECT_EQ(ThisGame.KeyValue(Action::Button1, kBindingSlots - 1), PadCode(3, 0));
    }
}

TEST_F(SaveFiles, OutOfRangeAndMarkedSettingsValues) {
    FillPlayer();
    ThisGame.Save();
    // Entries stored as the end-of-file mark (or below) leave the default;
    // -37170 is an ordinary value.
    PutIntAt("Settings.sav", 4 * Setting::MusicVolume, -37171);
    PutIntAt("Settings.sav", 4 * 40, -37170);
    PutIntAt("Settings.sav", 4 * 41, -99999999);
    // Values no screen can make are brought back into their range.
    PutIntAt("Settings.sav", 4 * Setting::SfxVolume, 1000);
    PutIntAt("Settings.sav", 4 * Setting::ReducedMotion, -4);
    PutIntAt("Settings.sav", 4 * Setting::Overscan, 77);
    // Binding codes no input has, and a marked slot that is skipped.
    PutIntAt("Settings.sav", BindingAt(Action::Up, kBindingSlots - 1), 2000000000);
    PutIntAt("Settings.sav", BindingAt(Action::Right, kBindingSlots - 1), -500);
    PutIntAt("Settings.sav", BindingAt(Action::Down, kBindingSlots - 1), -37171);
    Defaults();
    ThisGame.Settings[41] = 5;
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Reset User"), std::string::npos);
    EXPECT_EQ(ThisGame.Settings[Setting::MusicVolume], 7);
    EXPECT_EQ(ThisGame.Settings[40], -37170);
    EXPECT_EQ(ThisGame.Settings[41], 5);
    EXPECT_EQ(ThisGame.Settings[Setting::SfxVolume], 10);
    EXPECT_EQ(ThisGame.Settings[Setting::ReducedMotion], 0);
    EXPECT_EQ(ThisGame.Settings[Setting::Overscan], 10);
    EXPECT_EQ(ThisGame.KeyValue(Action::Up, kBindingSlots - 1), 2000000000);
    EXPECT_EQ(ThisGame.KeyValue(Action::Right, kBindingSlots - 1), -500);
    // Polling with such bindings is harmless.
    Hold({Key::Up, Key::Right});
    Poll();
    Poll();
    EXPECT_GE(ThisGame.Joy(Action::Up), 0.0f);
}

TEST_F(SaveFiles, UserIdChecks) {
    FillPlayer();
    ThisGame.Save();
    // A wrong check value in the settings gives a new user; the options stay,
    // and the save file, keyed by the old ID, is cleared.
    PutIntAt("Settings.sav", 4 * Setting::UserIdCheck, 12345);
    Defaults();
    std::string log = LoadLog();
    EXPECT_NE(log.find("Reset User"), std::string::npos);
    EXPECT_EQ(ThisGame.Settings[Setting::Overscan], 4);
    EXPECT_NE(ThisGame.Settings[Setting::UserIdRandom], 4567890);
    EXPECT_EQ(ThisGame.Settings[Setting::UserIdCheck], ThisGame.UserCheck());
}

TEST_F(SaveFiles, SaveFileOfAnotherUserIsCleared) {
    FillPlayer();
    ThisGame.Save();
    const auto theirs = Bytes(kSaveName);
    // Our own installation, with another user ID.
    Defaults();
    FillPlayer();
    ThisGame.Settings[Setting::UserIdDate] = 20250101;
    ThisGame.Settings[Setting::UserIdTime] = 101010;
    ThisGame.Settings[Setting::UserIdRandom] = 1111;
    ThisGame.Settings[Setting::UserIdCheck] = ThisGame.UserCheck();
    ThisGame.Save();
    PutBytes(kSaveName, theirs);
    Defaults();
    std::string log = LoadLog();
    EXPECT_NE(log.find("> Checksum Error\n"), std::string::npos);
    EXPECT_NE(log.find("> Clearing Scoreboard\n"), std::string::npos);
    EXPECT_EQ(ThisGame.ScoreTable[7], 0);
    EXPECT_EQ(ThisGame.Settings[Setting::SaveIdDate], 20250101);
}

TEST_F(SaveFiles, PathChoiceOutsideItsRangeBecomesPathA) {
    // A save file whose checksums pass but whose path choice no menu could
    // make: it must not pick a scoreboard outside the table.
    FillPlayer();
    ThisGame.Settings[Setting::Path] = 5000;
    ThisGame.Save();
    Defaults();
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(ThisGame.Settings[Setting::Path], 1);
}

TEST_F(SaveFiles, AFailedSaveKeepsTheOldFiles) {
    FillPlayer();
    ThisGame.Save();
    const auto save = Bytes(kSaveName);
    // In a child whose files may not grow past 10000 bytes, as on a full
    // disk: the settings file fits, the save file does not.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{10000, 10000};
        setrlimit(RLIMIT_FSIZE, &lim);
        ThisGame.Settings[Setting::SfxVolume] = 1;
        ThisGame.ScoreTable[7] = 5;
        StartLog();
        ThisGame.Save();
        _exit(TakeLog() == "Error Writing File\n" ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported once";
    EXPECT_EQ(Bytes(kSaveName), save);
    EXPECT_EQ(IntAt("Settings.sav", 4 * Setting::SfxVolume), 1);
    // The old save file still loads whole.
    Defaults();
    std::string log = LoadLog();
    EXPECT_EQ(log.find("Checksum Error"), std::string::npos);
    EXPECT_EQ(ThisGame.ScoreTable[7], 7 * 13 + 1);
}

}  // namespace
