// The seeded random stream every cave and every draw of play comes from, and
// the clock-driven stream for what must not disturb it.
#include <climits>
#include <cmath>
#include <cstdint>

#include "VelkCore.h"

// The table is part of the generator's definition: changing one byte changes
// every level built from a seed.
const char vRand_Txt[257] =
    "4gN5GNGUHO<0dVWN^l^83k4k:2DeQSVm5J1=0HXATi[XK`RYLQoFb^OjooM7I[;E"
    ">=QnUL=mGVHjZN1cD_AgYC]h=BZMcnIRa?U2T3A]cMGEn0Vf5B>8_Udl[ETd>8YK"
    "Dg[9RWM@l^2:iBFQ:<k7;JSakl@@m;p_P5YaPhIRDSb:04fXHihdjC?Kf4bECL3F"
    "@B7_nIZ?`L<JgPXoZa3WPO1`SC`K>26Q9gecj9Fg]e;<66AT8J7mi]e1Wh?bf6O9";

int vRand_Seed = 0;
int vRand_Count = 0;
int vRand_Bit = 0;
int vRand_Plus = 0;
int vRand_Out = 0;
int vRand_tSeed = 0;

namespace {

// Every sum is taken in 64 bits and every remainder made non-negative. For
// the seeds and draw counts the game uses (seeds 0..2,000,000,000, clock
// readings, up to 250 million draws) no 32-bit sum overflows and no value is
// negative, so this is exactly the 32-bit truncating arithmetic the sequences
// were defined with. For anything else (negative or huge seeds, a clock that
// went back) it still gives a defined sequence whose table indices stay in
// 0..255.
inline int64_t Rem(int64_t a, int64_t m) {
    int64_t r = a % m;
    return r < 0 ? r + m : r;
}

inline int64_t T(int64_t index) { return vRand_Txt[Rem(index, 256)]; }

// Counters restart from 0 instead of running past the int range.
inline int Advance(int counter, int step) {
    int64_t next = int64_t(counter) + step;
    return (next > INT_MAX || next < 0) ? 0 : int(next);
}

inline int ClampToInt(float v) {
    if (!(v == v)) return 0;  // NaN from NaN bounds
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return int(v);
}

}  // namespace

int vRand_Draw() {
    vRand_Count = Advance(vRand_Count, 7);
    if (vRand_Seed >= 0 && vRand_Plus >= 0 && vRand_Plus < 15215178 && vRand_Bit >= 0) {
        // The usual case, with every value non-negative and every sum below
        // 2^32: unsigned arithmetic is exact. The remainders of count and
        // seed do not depend on the previous draw, so they are taken apart
        // and the chain from one draw to the next (bit, table, plus) needs
        // only subtractions.
        const uint32_t count = uint32_t(vRand_Count);
        const uint32_t countA = count % 13817278u;
        const uint32_t countB = count % 371716u;
        const uint32_t seedB = uint32_t(vRand_Seed) % 15215178u;
        auto t = [](uint32_t index) { return uint32_t(vRand_Txt[index & 255]); };
        uint32_t bit = (uint32_t(vRand_Bit) + uint32_t(vRand_Plus)) & 255;
        uint32_t plus = t(bit) + countA + uint32_t(vRand_Plus);  // below 3 x 13817278
        if (plus >= 13817278u) plus -= 13817278u;
        if (plus >= 13817278u) plus -= 13817278u;
        bit = (bit + plus) & 255;
        plus = t(bit) + plus + seedB;  // below 2 x 15215178
        if (plus >= 15215178u) plus -= 15215178u;
        bit = (bit + plus + count) & 255;
        uint32_t out = (t(bit) + t(count)) * 16 + bit + countB;  // below 2 x 371716
        if (out >= 371716u) out -= 371716u;
        out = (out * 1024 + plus) % 1310725u;
        vRand_Bit = int(bit);
        vRand_Plus = int(plus);
        vRand_Out = int(out);
        return vRand_Out;
    }
    const int64_t count = vRand_Count;
    const int64_t seed = vRand_Seed;
    int64_t bit = Rem(int64_t(vRand_Bit) + vRand_Plus, 256);
    int64_t plus = Rem(T(bit) + count + vRand_Plus, 13817278);
    bit = Rem(bit + plus, 256);
    plus = Rem(T(bit) + plus + seed, 15215178);
    bit = Rem(bit + plus + count, 256);
    int64_t out = T(bit) + T(count);
    out = Rem(out * 16 + bit + count, 371716);
    out = Rem(out * 1024 + plus, 1310725);
    vRand_Bit = int(bit);
    vRand_Plus = int(plus);
    vRand_Out = int(out);
    return vRand_Out;
}

float vRand_Scale(int raw, float lo, float hi) {
    // Single precision on purpose: the game's sequences were tuned with it.
    return (hi - lo) * (float(raw) / 1310725.0f) + lo;
}

int vRand_ScaleInt(int raw, float lo, float hi) {
    // The top bound is widened by just under one so that it can be drawn too.
    float top = float(double(hi) + 0.9999);
    return ClampToInt(std::floor(vRand_Scale(raw, lo, top)));
}

void vRand_FillBytes(unsigned char* out, int n, float lo, float hi) {
    int i = 0;
    while (i < n) {
        // The usual case of vRand_Draw for every remaining draw, with no
        // counter restart among them; anything else goes a draw at a time.
        const bool usual = vRand_Seed >= 0 && vRand_Plus >= 0 && vRand_Plus < 15215178 && vRand_Bit >= 0;
        if (!usual || int64_t(vRand_Count) + 7 * int64_t(n - i) > INT_MAX) {
            out[i++] = static_cast<unsigned char>(vRand_ScaleInt(vRand_Draw(), lo, hi));
            continue;
        }
        uint32_t count = uint32_t(vRand_Count);
        // The remainders of the counter, carried along as it grows by 7.
        uint32_t countA = count % 13817278u;
        uint32_t countB = count % 371716u;
        const uint32_t seedB = uint32_t(vRand_Seed) % 15215178u;
        uint32_t bit = uint32_t(vRand_Bit), plus = uint32_t(vRand_Plus), o = uint32_t(vRand_Out);
        auto t = [](uint32_t index) { return uint32_t(vRand_Txt[index & 255]); };
        for (; i < n; i++) {
            count += 7;
            countA += 7;
            if (countA >= 13817278u) countA -= 13817278u;
            countB += 7;
            if (countB >= 371716u) countB -= 371716u;
            bit = (bit + plus) & 255;
            plus = t(bit) + countA + plus;
            if (plus >= 13817278u) plus -= 13817278u;
            if (plus >= 13817278u) plus -= 13817278u;
            bit = (bit + plus) & 255;
            plus = t(bit) + plus + seedB;
            if (plus >= 15215178u) plus -= 15215178u;
            bit = (bit + plus + count) & 255;
            o = (t(bit) + t(count)) * 16 + bit + countB;
            if (o >= 371716u) o -= 371716u;
            o = (o * 1024 + plus) % 1310725u;
            out[i] = static_cast<unsigned char>(vRand_ScaleInt(int(o), lo, hi));
        }
        vRand_Count = int(count);
        vRand_Bit = int(bit);
        vRand_Plus = int(plus);
        vRand_Out = int(o);
    }
}

void VelkCore::SeedRnd() { SeedRnd(Mills()); }

void VelkCore::SeedRnd(int seed) {
    vRand_Seed = seed;
    vRand_Bit = int(Rem(seed, 256));
    // Wraps like the 32-bit sum it is; only a game number near the int limit
    // could make it leave the range.
    vRand_Plus = int(uint32_t(int64_t(GameNum) + seed / 256));
    vRand_Count = 0;
    vRand_Out = 0;
}

float VelkCore::Rnd(float hi) { return Rnd(0, hi); }

float VelkCore::Rnd(float lo, float hi) { return vRand_Scale(vRand_Draw(), lo, hi); }

int VelkCore::Rand(float hi) { return Rand(0, hi); }

int VelkCore::Rand(float lo, float hi) { return vRand_ScaleInt(vRand_Draw(), lo, hi); }

void VelkCore::RandBytes(unsigned char* out, int n, float lo, float hi) { vRand_FillBytes(out, n, lo, hi); }

float VelkCore::tRnd(float hi) { return tRnd(0, hi); }

namespace {

// One draw of the time stream: the raw value 0..1310724.
int TimeDraw(VelkCore& core) {
    // Only locals: reads the seeded stream's accumulator but never writes it.
    vRand_tSeed = Advance(vRand_tSeed, 1);
    const int64_t t = vRand_tSeed;
    const int64_t m = core.Mills();
    int64_t b = int64_t(core.Mills()) + 37171;
    int64_t p = vRand_Plus;
    b = m + b + p;
    b = Rem(b + p, 256);
    p = Rem(T(b) + m + p, 13817278);
    b = Rem(b + p, 256);
    p = Rem(T(b) + p + t, 15215178);
    b = Rem(b + p + m, 256);
    int64_t o = T(b) + t + T(m);
    o = Rem(o * 16 + b + m, 371716);
    o = Rem(o * 1024 + p + 7 * t, 1310725);
    return int(o);
}

}  // namespace

float VelkCore::tRnd(float lo, float hi) { return vRand_Scale(TimeDraw(*this), lo, hi); }

int VelkCore::tRand(float hi) { return tRand(0, hi); }

int VelkCore::tRand(float lo, float hi) { return vRand_ScaleInt(TimeDraw(*this), lo, hi); }
