// A file being written must never replace the old one until it is complete:
// a failed write keeps the old file and says "Error Writing File", a writer
// that dies mid-way leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LogRecorder.h"
#include "VelkSys.h"

namespace {

namespace fs = std::filesystem;

class SafeWrite : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quellor-safe-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        target = dir + "/Settings.sav";
        std::ofstream(target, std::ios::binary) << "OLD CONTENT";
    }
    void TearDown() override {
        ASys.CloseFile_Sys();
        fs::remove_all(dir);
    }
    std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int FilesInDir() {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            (void)e;
            ++n;
        }
        return n;
    }
    std::string dir, target;
};

TEST_F(SafeWrite, OldFileStaysUntilTheNewOneIsClosed) {
    ASSERT_EQ(ASys.WriteFile_Sys(target.c_str()), 1);
    ASys.WriteInt_Sys(0x44434241);
    EXPECT_EQ(Content(target), "OLD CONTENT");  // still the old file mid-write
    EXPECT_EQ(FilesInDir(), 2);                  // the new bytes sit in a temporary beside it
    ASys.CloseFile_Sys();
    EXPECT_EQ(Content(target), "ABCD");
    EXPECT_EQ(FilesInDir(), 1);  // the temporary became the file
}

TEST_F(SafeWrite, NewFileGetsTheUsualModeAndAnOldFileKeepsItsMode) {
    fs::remove(target);
    ASSERT_EQ(ASys.WriteFile_Sys(target.c_str()), 1);
    ASys.CloseFile_Sys();
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // not the temporary's private 0600

    chmod(target.c_str(), 0640);
    ASSERT_EQ(ASys.WriteFile_Sys(target.c_str()), 1);
    ASys.CloseFile_Sys();
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SafeWrite, AWriteThatFailsMidwayKeepsTheOldFile) {
    // A file size limit makes the disk refuse the bytes part-way, as a full
    // disk would; the run happens in a child so the limit stays there.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        StartLog();
        int opened = ASys.WriteFile_Sys(target.c_str());
        for (int i = 0; i < 5000; ++i) ASys.WriteInt_Sys(i);
        ASys.CloseFile_Sys();
        std::string out = TakeLog();
        _exit(opened == 1 && out == "Error Writing File\n" ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
    EXPECT_EQ(Content(target), "OLD CONTENT");
    EXPECT_EQ(FilesInDir(), 1) << "the temporary file was left behind";
}

TEST_F(SafeWrite, AWriterThatDiesMidwayLeavesTheOldFile) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ASys.WriteFile_Sys(target.c_str());
        for (int i = 0; i < 20000; ++i) ASys.WriteInt_Sys(i);
        std::fflush(ASys.MyOpenFile);
        _exit(0);  // stops without closing, as a crash or kill would
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(Content(target), "OLD CONTENT");
}

TEST_F(SafeWrite, ATargetThatCannotBeReplacedKeepsItsPlace) {
    // A directory in the file's place: the bytes are written, but cannot
    // take the name.
    std::string blocked = dir + "/Blocked.sav";
    fs::create_directory(blocked);
    std::ofstream(blocked + "/inside") << "x";
    StartLog();
    ASSERT_EQ(ASys.WriteFile_Sys(blocked.c_str()), 1);
    ASys.WriteInt_Sys(7);
    ASys.CloseFile_Sys();
    EXPECT_EQ(TakeLog(), "Error Writing File\n");
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(FilesInDir(), 2);  // Settings.sav and the directory: no temporary left

    // No directory to write into at all: refused at once.
    StartLog();
    EXPECT_EQ(ASys.WriteFile_Sys((dir + "/missing/x.sav").c_str()), 0);
    EXPECT_EQ(TakeLog(), "Error Writing File\n");
    EXPECT_EQ(ASys.FileOpen, 0);
}

}  // namespace
