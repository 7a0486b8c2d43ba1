// Where the core reads and writes the player's files. Before launch has set
// home they go to the current directory, never to the root of the file
// system; after Begin, to the folder it chose: home when writable, else the
// player's data directory, while data is still read below home.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "VelkCore.h"
#include "VelkSys.h"

namespace {

VelkCore HomeCore;  // the scratch ring makes it too big for the stack

TEST(FilesHome, EmptyHomeMeansTheCurrentDirectory) {
    char tmpl[] = "/tmp/quellor-home-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(tmpl), 0);
    HomeCore.home[0] = 0;
    HomeCore.savedir[0] = 0;
    ASSERT_EQ(HomeCore.WriteFile("quellor-home-probe.sav"), 1);
    HomeCore.WriteInt(5);
    HomeCore.CloseFile();
    EXPECT_TRUE(std::filesystem::exists(std::string(tmpl) + "/quellor-home-probe.sav"));
    EXPECT_FALSE(std::filesystem::exists("/quellor-home-probe.sav"));
    ASSERT_EQ(HomeCore.ReadFile("quellor-home-probe.sav"), 1);
    EXPECT_EQ(HomeCore.ReadInt(), 5);
    HomeCore.CloseFile();
    ASSERT_EQ(chdir(old), 0);
    std::filesystem::remove_all(tmpl);
}

TEST(FilesHome, TheTitleBecomesTheFolderName) {
    const struct { const char* title; const char* folder; } cases[] = {
        {"Tiny Quellor", "tiny-quellor"},
        {"  A&B  Game!! 2 ", "a-b-game-2"},
        {"\xc3\x9c" "ber Alles", "ber-alles"},  // bytes outside ASCII are gaps
        {"", ""},
        {"***", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VelkCore::FolderName(c.title), c.folder) << c.title;
}

// The choice and the files: with a writable home the files stay there and no
// other folder is made; with a read-only one (here: one that is not there)
// they go to $XDG_DATA_HOME/tiny-quellor, made on the first write only.
TEST(FilesHome, FilesGoToTheChosenFolderMadeOnTheFirstWrite) {
    char tmpl[] = "/tmp/quellor-savedir-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keepXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    std::strcpy(HomeCore.GameTitle, "Tiny Quellor");

    ASSERT_TRUE(std::filesystem::create_directory(root + "/game"));
    std::snprintf(HomeCore.home, sizeof HomeCore.home, "%s/game", root.c_str());
    HomeCore.FindSaveDir();
    EXPECT_STREQ(HomeCore.savedir, HomeCore.home);
    ASSERT_EQ(HomeCore.WriteFile("Settings.sav"), 1);
    HomeCore.WriteInt(1);
    HomeCore.CloseFile();
    EXPECT_TRUE(std::filesystem::exists(root + "/game/Settings.sav"));
    EXPECT_FALSE(std::filesystem::exists(root + "/xdg"));

    std::snprintf(HomeCore.home, sizeof HomeCore.home, "%s/installed", root.c_str());
    HomeCore.FindSaveDir();
    const std::string dir = root + "/xdg/tiny-quellor";
    EXPECT_EQ(std::string(HomeCore.savedir), dir);
    EXPECT_FALSE(std::filesystem::exists(dir));  // nothing made before a write
    testing::internal::CaptureStdout();
    EXPECT_EQ(HomeCore.ReadFile("Settings.sav"), 0);  // a first run: nothing yet
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error Reading File"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir));
    ASSERT_EQ(HomeCore.WriteFile("Settings.sav"), 1);
    HomeCore.WriteInt(42);
    HomeCore.CloseFile();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/Settings.sav"));
    EXPECT_FALSE(std::filesystem::exists(root + "/installed"));
    ASSERT_EQ(HomeCore.ReadFile("Settings.sav"), 1);
    EXPECT_EQ(HomeCore.ReadInt(), 42);
    HomeCore.CloseFile();

    HomeCore.savedir[0] = 0;
    ASys.PlayerDir[0] = 0;
    if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root);
}

}  // namespace
