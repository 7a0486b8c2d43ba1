// Where the player's files go: the game's own folder while the player may
// write there, else the player's XDG data directory; and the making of that
// directory on the first write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "VelkSys.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable (or removes it, for nullopt) for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A scratch folder every user may enter, removed afterwards.
struct Scratch {
    std::string root;
    Scratch() {
        char tmpl[] = "/tmp/quellor-playerdir-XXXXXX";
        root = mkdtemp(tmpl) ? tmpl : "";
        if (!root.empty()) chmod(root.c_str(), 0755);
    }
    ~Scratch() {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
};

// Runs fn as an ordinary user: root may write anywhere, so a read-only
// folder only shows as such to someone else. As root the work happens in a
// child that gives up root for the user nobody; the answer comes back
// through a pipe.
std::string AsOrdinaryUser(const std::function<std::string()>& fn) {
    if (geteuid() != 0) return fn();
    int p[2];
    if (pipe(p) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        std::string out = (setgid(65534) == 0 && setuid(65534) == 0) ? fn() : "setuid failed";
        if (write(p[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

struct DirCase {
    const char* what;
    const char* game;                 // below the scratch root; "" = the root's "game" folder
    bool gameExists, gameReadOnly;
    std::optional<std::string> xdg;   // "@" stands for the scratch root
    std::optional<std::string> home;
    const char* expected;             // "@" the scratch root, "=" the game folder itself
};

std::string Expand(std::string s, const std::string& root) {
    if (!s.empty() && s[0] == '@') s = root + s.substr(1);
    return s;
}

TEST(PlayerFilesDir, GameFolderWhenWritableElseTheXdgDataDirectory) {
    const DirCase cases[] = {
        {"writable game folder", "game", true, false, "@/xdg", "@/home", "="},
        {"missing game folder", "gone", false, false, "@/xdg", "@/home", "@/xdg/tiny-quellor"},
        {"read-only game folder", "game", true, true, "@/xdg", "@/home", "@/xdg/tiny-quellor"},
        {"no XDG_DATA_HOME", "gone", false, false, std::nullopt, "@/home",
         "@/home/.local/share/tiny-quellor"},
        {"empty XDG_DATA_HOME", "gone", false, false, "", "@/home", "@/home/.local/share/tiny-quellor"},
        {"relative XDG_DATA_HOME is ignored", "gone", false, false, "rel/data", "@/home",
         "@/home/.local/share/tiny-quellor"},
        {"trailing slashes", "gone", false, false, "@/xdg//", "@/home", "@/xdg/tiny-quellor"},
        {"a file where the game folder should be", "file", false, false, "@/xdg", "@/home",
         "@/xdg/tiny-quellor"},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        ASSERT_FALSE(s.root.empty());
        const std::string game = s.root + "/" + c.game;
        if (c.gameExists) {
            ASSERT_TRUE(fs::create_directory(game));
        }
        if (std::string(c.game) == "file") std::fclose(std::fopen(game.c_str(), "w"));
        // Writable for the ordinary user too, unless the case says otherwise.
        if (c.gameExists) chmod(game.c_str(), c.gameReadOnly ? 0555 : 0777);
        std::optional<std::string> xdg, home;
        if (c.xdg) xdg = Expand(*c.xdg, s.root);
        if (c.home) home = Expand(*c.home, s.root);
        EnvVar e1("XDG_DATA_HOME", xdg), e2("HOME", home);
        const std::string got =
            AsOrdinaryUser([&] { return ASys.PlayerFilesDir_Sys(game.c_str(), "tiny-quellor"); });
        const std::string want = std::string(c.expected) == "=" ? game : Expand(c.expected, s.root);
        EXPECT_EQ(got, want);
        // Deciding creates nothing.
        EXPECT_FALSE(fs::exists(s.root + "/xdg"));
        EXPECT_FALSE(fs::exists(s.root + "/home"));
    }
}

TEST(PlayerFilesDir, WithoutHomeTheAccountsDirectoryIsUsed) {
    Scratch s;
    EnvVar e1("XDG_DATA_HOME", std::nullopt), e2("HOME", std::nullopt);
    const std::string got = ASys.PlayerFilesDir_Sys((s.root + "/gone").c_str(), "tiny-quellor");
    // The password database's entry of whoever runs the test.
    const std::string tail = "/.local/share/tiny-quellor";
    ASSERT_GT(got.size(), tail.size());
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
    EXPECT_EQ(got[0], '/');
}

TEST(PlayerFilesDir, MadeWithItsParentsPrivateToThePlayerOnlyWhenNamed) {
    Scratch s;
    const std::string dir = s.root + "/home/.local/share/tiny-quellor";
    std::snprintf(ASys.PlayerDir, sizeof ASys.PlayerDir, "%s", dir.c_str());
    ASSERT_EQ(ASys.MakePlayerDir_Sys(), 1);
    ASSERT_TRUE(fs::is_directory(dir));
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((s.root + "/home/.local").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // There already: fine, and the player's files in it stay.
    std::fclose(std::fopen((dir + "/Settings.sav").c_str(), "w"));
    EXPECT_EQ(ASys.MakePlayerDir_Sys(), 1);
    EXPECT_TRUE(fs::exists(dir + "/Settings.sav"));

    // A file in the way: refused, and nothing else made.
    std::fclose(std::fopen((s.root + "/blocker").c_str(), "w"));
    std::snprintf(ASys.PlayerDir, sizeof ASys.PlayerDir, "%s/blocker/tiny-quellor", s.root.c_str());
    EXPECT_EQ(ASys.MakePlayerDir_Sys(), 0);
    EXPECT_TRUE(fs::is_regular_file(s.root + "/blocker"));

    // Files in the game's own folder: nothing to make.
    ASys.PlayerDir[0] = 0;
    EXPECT_EQ(ASys.MakePlayerDir_Sys(), 1);
}

TEST(PlayerFilesDir, TheFirstWriteMakesTheFolderAndAFailedOneSaysSo) {
    Scratch s;
    const std::string dir = s.root + "/data/tiny-quellor";
    std::snprintf(ASys.PlayerDir, sizeof ASys.PlayerDir, "%s", dir.c_str());
    ASSERT_EQ(ASys.WriteFile_Sys((dir + "/Settings.sav").c_str()), 1);
    ASys.WriteInt_Sys(7);
    ASys.CloseFile_Sys();
    EXPECT_EQ(fs::file_size(dir + "/Settings.sav"), 4u);

    // A folder that cannot be made: the write fails as any failed write does.
    std::fclose(std::fopen((s.root + "/blocker").c_str(), "w"));
    std::snprintf(ASys.PlayerDir, sizeof ASys.PlayerDir, "%s/blocker/tiny-quellor", s.root.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(ASys.WriteFile_Sys((s.root + "/blocker/tiny-quellor/Settings.sav").c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error Writing File"), std::string::npos);
    ASys.PlayerDir[0] = 0;
}

}  // namespace
