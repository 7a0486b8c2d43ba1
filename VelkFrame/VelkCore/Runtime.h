// Process-wide state of the runtime library: one random generator and one
// scratch-ring index per program, shared by every VelkCore.
#pragma once

// ---- Random numbers (Random.cpp) ----
// The byte table both streams mix over: 256 printable codes 48..112.
extern const char vRand_Txt[257];
extern int vRand_Seed;   // seed last given to SeedRnd, added into every draw
extern int vRand_Count;  // seeded draw counter, +7 per draw, back to 0 past the int range
extern int vRand_Bit;    // current table index, 0..255
extern int vRand_Plus;   // running accumulator, 0..15215177 after the first draw
extern int vRand_Out;    // last raw output, 0..1310724
extern int vRand_tSeed;  // time-stream draw counter, only ever grows
// One draw of the seeded stream: advances the state, returns the raw value.
int vRand_Draw();
// Scales a raw value 0..1310724 into [lo, hi) in single precision.
float vRand_Scale(int raw, float lo, float hi);
// The whole number Rand(lo, hi) gives for a raw value: lo to hi, both included.
int vRand_ScaleInt(int raw, float lo, float hi);
// n draws of Rand(lo, hi) into out, exactly as n calls would give them and
// leaving the stream where they would; for ranges within 0..255. Much faster
// than single calls: the state stays in registers between draws.
void vRand_FillBytes(unsigned char* out, int n, float lo, float hi);

// ---- Strings, numbers and dates (Strings.cpp) ----
// Index of the scratch-ring buffer (VelkCore::Tempstr) used last, 0..29.
extern int TempstrUse;
// What iniLeft, iniRight and Split return for a missing field.
constexpr char VelkNoField[] = "-=+=-";

// ---- Binary files (Files.cpp) ----
// What ReadInt gives when fewer than 4 bytes are left in the file.
constexpr int VelkReadPastEnd = -37171;
