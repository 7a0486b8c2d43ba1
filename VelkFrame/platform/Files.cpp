#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// Four bytes, lowest first, as a signed 32-bit value; the sentinel when the
// file ends before all four are there.
int ReadLittleInt(std::FILE* f) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return VelkReadPastEnd;
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return int32_t(v);
}

bool IsDir(const string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The player's home directory: $HOME when it names one, else the password
// database's entry (a session started without HOME); empty when neither.
string UserHome() {
    const char* env = std::getenv("HOME");
    if (env && env[0] == '/') return env;
    std::vector<char> buf(16384);
    struct passwd pw, *found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

}  // namespace

string VelkSys::PlayerFilesDir_Sys(const char* home, const char* folder) {
    string game = home && *home ? home : ".";
    // Search permission as well as write permission: both are needed to
    // create a file in the folder.
    if (IsDir(game) && access(game.c_str(), W_OK | X_OK) == 0) return game;
    // The XDG base directory rules ignore a relative or empty
    // XDG_DATA_HOME, so a stray value cannot send the files into whatever
    // the current directory happens to be.
    string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        string user = UserHome();
        if (user.empty()) return game;
        base = user + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    string name = folder && *folder ? folder : "velkframe";
    return (base == "/" ? "" : base) + "/" + name;
}

int VelkSys::MakePlayerDir_Sys() {
    if (PlayerDir[0] == 0) return 1;
    const string dir = PlayerDir;
    if (IsDir(dir)) return 1;
    // Each missing component in turn, from the root down; one made by
    // someone else in the meantime is as good as one made here.
    for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const string part = dir.substr(0, at);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) break;
        if (at == string::npos) break;
    }
    return IsDir(dir) ? 1 : 0;
}

int VelkSys::WriteFile_Sys(const char* path) {
    CloseFile_Sys();  // one file at a time: finish the previous one first
    // The player's own folder is made on the first write, not at start-up:
    // a run that saves nothing leaves no trace in the player's home.
    MakePlayerDir_Sys();
    // The bytes go to "<path>.XXXXXX" in the same directory, so the final
    // rename stays on one file system and is atomic.
    int fd = -1;
    if (path && *path && std::strlen(path) + 8 < sizeof WriteTemp) {
        std::snprintf(WriteTemp, sizeof WriteTemp, "%s.XXXXXX", path);
        fd = mkstemp(WriteTemp);
    }
    if (fd >= 0) {
        // mkstemp makes the file private; give it the mode the file it
        // replaces had, or the one a plain create would give.
        struct stat old;
        mode_t mode;
        if (stat(path, &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd, mode);
        MyOpenFile = fdopen(fd, "wb");
        if (!MyOpenFile) {
            close(fd);
            unlink(WriteTemp);
        }
    }
    if (!MyOpenFile) {
        WriteTemp[0] = 0;
        std::puts("Error Writing File");
        std::fflush(stdout);
        return 0;
    }
    std::snprintf(WritePath, sizeof WritePath, "%s", path);
    FileOpen = 1;
    Writing = 1;
    WriteFailed = 0;
    return 1;
}

int VelkSys::ReadFile_Sys(const char* path) {
    CloseFile_Sys();
    MyOpenFile = path ? std::fopen(path, "rb") : nullptr;
    // A directory opens for reading on Linux but has no bytes to give.
    struct stat st;
    if (MyOpenFile && (fstat(fileno(MyOpenFile), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(MyOpenFile);
        MyOpenFile = nullptr;
    }
    if (!MyOpenFile) {
        std::puts("Error Reading File");
        std::fflush(stdout);
        return 0;
    }
    FileOpen = 1;
    return 1;
}

void VelkSys::WriteInt_Sys(int v) {
    if (!FileOpen) return;
    uint32_t u = uint32_t(v);
    unsigned char b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    if (std::fwrite(b, 1, 4, MyOpenFile) != 4) WriteFailed = 1;
}

void VelkSys::WriteByte_Sys(char c) {
    if (!FileOpen) return;
    if (std::fputc(static_cast<unsigned char>(c), MyOpenFile) == EOF) WriteFailed = 1;
}

void VelkSys::WriteString_Sys(const char* s) {
    if (!FileOpen) return;
    // At most 1022 characters fit the line buffer beside the line feed; a
    // longer text is cut but still ends its line, so the next read starts
    // where the next value does.
    fstrSys("%.1022s\n", s ? s : "");
    if (std::fputs(TempstrSys, MyOpenFile) == EOF) WriteFailed = 1;
}

int VelkSys::ReadInt_Sys() {
    if (!FileOpen) return 0;
    return ReadLittleInt(MyOpenFile);
}

int VelkSys::ReadIntb_Sys() {
    if (!FileOpen) return 0;
    return ReadLittleInt(MyOpenFile);
}

int VelkSys::ReadByte_Sys() {
    if (!FileOpen) return 0;
    int c = std::fgetc(MyOpenFile);
    return c == EOF ? -1 : c;
}

char* VelkSys::ReadString_Sys() {
    TempstrSys[0] = 0;
    if (!FileOpen) return TempstrSys;
    // At most 1023 bytes per call: a longer line comes back in pieces.
    if (!std::fgets(TempstrSys, sizeof TempstrSys, MyOpenFile)) {
        TempstrSys[0] = 0;
        return TempstrSys;
    }
    // Only a line feed is removed: the piece of a split line, or a last
    // line without one, keeps all its characters.
    size_t len = std::strlen(TempstrSys);
    if (len > 0 && TempstrSys[len - 1] == '\n') TempstrSys[len - 1] = 0;
    return TempstrSys;
}

int VelkSys::FilePos_Sys() {
    if (!FileOpen) return 0;
    long pos = std::ftell(MyOpenFile);
    return pos < 0 ? 0 : int(pos);
}

void VelkSys::FileSeek_Sys(int pos) {
    if (!FileOpen) return;
    std::fseek(MyOpenFile, pos, SEEK_SET);  // a negative offset fails and leaves the position
}

void VelkSys::CloseFile_Sys() {
    if (MyOpenFile && Writing) {
        // Everything must be on the disk before the new file takes the old
        // one's name; any failure keeps the old file and drops the new one.
        bool ok = WriteFailed == 0;
        ok = std::fflush(MyOpenFile) == 0 && ok;
        ok = std::ferror(MyOpenFile) == 0 && ok;
        ok = fsync(fileno(MyOpenFile)) == 0 && ok;
        ok = std::fclose(MyOpenFile) == 0 && ok;
        if (ok) ok = std::rename(WriteTemp, WritePath) == 0;
        if (ok) {
            // The rename itself is durable once the directory is synced.
            std::string dir = WritePath;
            size_t cut = dir.find_last_of('/');
            dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
            int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (dfd >= 0) {
                fsync(dfd);
                close(dfd);
            }
        } else {
            unlink(WriteTemp);
            std::puts("Error Writing File");
            std::fflush(stdout);
        }
    } else if (MyOpenFile) {
        std::fclose(MyOpenFile);
    }
    MyOpenFile = nullptr;
    FileOpen = 0;
    Writing = 0;
    WriteFailed = 0;
}
