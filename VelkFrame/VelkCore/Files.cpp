#include <cstring>

#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// Every file lives directly in the player's folder: savedir once Begin has
// chosen it, home before that.
template <size_t N>
string PathOf(const char (&savedir)[N], const char (&home)[N], const string& name) {
    size_t len = strnlen(savedir, N);
    if (len) return string(savedir, len) + "/" + name;
    // Before launch sets home it is empty: the current directory then, never
    // the file system's root.
    len = strnlen(home, N);
    return (len ? string(home, len) : string(".")) + "/" + name;
}

}  // namespace

int VelkCore::WriteFile(const string& name) { return ASys.WriteFile_Sys(PathOf(savedir, home, name).c_str()); }

int VelkCore::ReadFile(const string& name) { return ASys.ReadFile_Sys(PathOf(savedir, home, name).c_str()); }

void VelkCore::WriteInt(int v) { ASys.WriteInt_Sys(v); }

void VelkCore::WriteByte(char c) { ASys.WriteByte_Sys(c); }

void VelkCore::WriteString(const string& s) { ASys.WriteString_Sys(s.c_str()); }

void VelkCore::WriteLine(const string& s) { ASys.WriteString_Sys(s.c_str()); }

int VelkCore::ReadInt() { return ASys.ReadInt_Sys(); }

int VelkCore::ReadByte() { return ASys.ReadByte_Sys(); }

int VelkCore::ReadString() {
    const char* line = ASys.ReadString_Sys();
    char* out = NextTempstr();
    // A line is at most 1023 characters, well inside a ring buffer.
    std::strncpy(out, line, sizeof Tempstr[0] - 1);
    return TempstrUse;
}

string VelkCore::ReadLine() { return ASys.ReadString_Sys(); }

int VelkCore::FilePos() { return ASys.FilePos_Sys(); }

void VelkCore::FileSeek(int pos) { ASys.FileSeek_Sys(pos); }

void VelkCore::CloseFile() { ASys.CloseFile_Sys(); }
