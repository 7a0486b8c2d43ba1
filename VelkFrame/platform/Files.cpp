#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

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

}  // namespace

int VelkSys::WriteFile_Sys(const char* path) {
    CloseFile_Sys();  // one file at a time: finish the previous one first
    MyOpenFile = path ? std::fopen(path, "wb") : nullptr;
    if (!MyOpenFile) {
        std::puts("Error Writing File");
        std::fflush(stdout);
        return 0;
    }
    FileOpen = 1;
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
    std::fwrite(b, 1, 4, MyOpenFile);
}

void VelkSys::WriteByte_Sys(char c) {
    if (!FileOpen) return;
    std::fputc(static_cast<unsigned char>(c), MyOpenFile);
}

void VelkSys::WriteString_Sys(const char* s) {
    if (!FileOpen) return;
    // At most 1022 characters fit the line buffer beside the line feed; a
    // longer text is cut but still ends its line, so the next read starts
    // where the next value does.
    fstrSys("%.1022s\n", s ? s : "");
    std::fputs(TempstrSys, MyOpenFile);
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
    if (MyOpenFile) std::fclose(MyOpenFile);
    MyOpenFile = nullptr;
    FileOpen = 0;
}
