// Strings: the formatting ring buffers, number conversions, the name alphabet, pads, substrings, dates and times.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "VelkCore.h"

int TempstrUse = 0;

namespace {

constexpr size_t kRingSize = sizeof(VelkCore::Tempstr[0]);
// Formats and pads keep their results inside the cleared start of a buffer.
constexpr size_t kCleared = 1023;
constexpr size_t kPadMax = 1023;

// The field of a pad: n, lowered so that the text and its field together
// stay within kPadMax (the joined text is built in one cleared stretch of a
// ring buffer); a text that fills it alone leaves no field at all.
size_t PadWidth(const string& s, unsigned n) {
    size_t room = s.size() < kPadMax ? kPadMax - s.size() : 0;
    return std::min<size_t>(n, room);
}

// strtol, with the result taken as a 32-bit pattern: "FFFFFFFF" reads back
// as -1, the value Hex(-1) printed. Values beyond 64 bits saturate first.
int ReadBase(const string& s, int base) {
    unsigned long long v = std::strtoull(s.c_str(), nullptr, base);
    return int(uint32_t(v));
}

tm LocalNow() {
    time_t now = time(nullptr);
    tm t = {};
    localtime_r(&now, &t);
    return t;
}

}  // namespace

// ---- Scratch ring and formatting ----

char* VelkCore::NextTempstr() {
    TempstrUse = (TempstrUse + 1) % 30;
    if (TempstrUse < 0) TempstrUse = 0;  // a caller wrote a bad index
    std::memset(Tempstr[TempstrUse], 0, kCleared);
    return Tempstr[TempstrUse];
}

// Formats into the next ring entry, which NextTempstr leaves cleared, so a
// missing format gives an empty text. vsnprintf cuts an over-long result at
// 16383 characters and terminates it.
static char* FormatNext(VelkCore& core, const char* fmt, va_list args) {
    char* out = core.NextTempstr();
    if (fmt) std::vsnprintf(out, kRingSize, fmt, args);
    return out;
}

char* VelkCore::fstr(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char* out = FormatNext(*this, fmt, args);
    va_end(args);
    return out;
}

void VelkCore::tstr(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatNext(*this, fmt, args);
    va_end(args);
}

// ---- Numbers and text ----

string VelkCore::Hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", unsigned(v));
    return buf;
}

int VelkCore::HexToInt(const string& s) { return ReadBase(s, 16); }

string VelkCore::Bin(int v) {
    uint32_t u = uint32_t(v);
    if (u == 0) return "0";
    string out;
    for (; u; u >>= 1) out.insert(out.begin(), char('0' + (u & 1)));
    return out;
}

int VelkCore::BinToInt(const string& s) { return ReadBase(s, 2); }

int VelkCore::StrToInt(const string& s) {
    // atoi's reading, but a number beyond the int range saturates instead of
    // being undefined.
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// The framework's 64-symbol alphabet: _ - 0-9 A-Z a-z.
char VelkCore::Char64(int v) {
    int c = v % 64;
    if (c < 0) c += 64;
    c += 46;
    if (c > 57) c += 7;
    if (c >= 91) c += 6;
    if (c == 46) return '_';
    if (c == 47) return '-';
    return char(c);
}

// For names on screen: value 0 shows as a space.
char VelkCore::Char64b(int v) {
    char c = Char64(v);
    return c == '_' ? ' ' : c;
}

int VelkCore::Int64(char ch) {
    int c = static_cast<signed char>(ch);
    if (ch == '_') c = 46;
    if (ch == '-') c = 47;
    if (c >= 91) c -= 6;
    if (c >= 58) c -= 7;
    int v = (c - 46) % 64;
    return v < 0 ? v + 64 : v;
}

string VelkCore::Char64x4(long v) {
    string out;
    for (int i = 0; i < 4; ++i) {
        out += Char64(int(v % 64));
        v >>= 6;
    }
    return out;
}

int VelkCore::Int64x4(const char* s) {
    // A text shorter than four characters counts its missing ones as 0 ("_")
    // instead of reading past its end.
    size_t len = s ? strnlen(s, 4) : 0;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        size_t at = size_t(3 - i);
        value = value * 64 + (at < len ? Int64(s[at]) : 0);
    }
    return value;
}

long VelkCore::SixDigitString(const string& s) {
    long packed = 0;
    for (size_t i = 0; i < 6 && i < s.size(); ++i) {
        long v = static_cast<signed char>(s[i]) - 64;
        if (v > 26) v -= 32;  // small letters count as capitals
        if (v > 26 || v < 1) v = 0;
        packed += v << (25 - 5 * i);
    }
    return packed;
}

string VelkCore::SixDigitString(long a) {
    string out(6, ' ');
    for (int i = 0; i < 6; ++i) {
        long c = ((a >> (25 - 5 * i)) & 31) + 64;
        if (c >= 'A' && c <= 'Z') out[i] = char(c);
    }
    return out;
}

string VelkCore::SixDigitString(long a, long b) { return SixDigitString(a) + SixDigitString(b); }

string VelkCore::SixDigitString(long a, long b, long c) {
    return SixDigitString(a) + SixDigitString(b) + SixDigitString(c);
}

char* VelkCore::nth(int n) {
    int last = n % 10;
    if (n == 1 || (n > 20 && last == 1)) return fstr("%dst", n);
    if (n == 2 || (n > 20 && last == 2)) return fstr("%dnd", n);
    if (n == 3 || (n > 20 && last == 3)) return fstr("%drd", n);
    return fstr("%dth", n);
}

// ---- Substrings ----
// Every count is clipped to the text: a negative count gives nothing, an
// over-long one gives what is there.

string VelkCore::Left(const string& s, int n) {
    if (n <= 0) return "";
    return s.substr(0, std::min(s.size(), size_t(n)));
}

string VelkCore::Right(const string& s, int n) {
    if (n <= 0) return "";
    size_t take = std::min(s.size(), size_t(n));
    return s.substr(s.size() - take);
}

string VelkCore::Mid(const string& s, int start, int len) {
    // The part of [start, start + len) that lies inside the text.
    long long from = std::max<long long>(start, 0);
    long long to = std::min<long long>((long long)start + len, (long long)s.size());
    if (to <= from) return "";
    return s.substr(size_t(from), size_t(to - from));
}

string VelkCore::Trim(const string& s) {
    // Visible means above 32 as a signed byte, so bytes above 127 trim too.
    auto visible = [](char c) { return static_cast<signed char>(c) > 32; };
    size_t first = 0;
    while (first < s.size() && !visible(s[first])) ++first;
    size_t last = s.size();
    while (last > first && !visible(s[last - 1])) --last;
    return s.substr(first, last - first);
}

string VelkCore::Strip(const string& s) {
    char* out = NextTempstr();
    size_t n = 0;
    for (char c : s) {
        if (c == ' ') continue;
        if (n == kRingSize - 1) break;  // a ring buffer holds 16383 characters
        out[n++] = c;
    }
    out[n] = 0;
    return string(out, n);
}

// The pad is built in one ring buffer, joined with the text in the next and
// the cut result lands in a third, so a pad uses three ring places. The field
// is at most 1023 characters wide.
string VelkCore::LeftPad(const string& s, unsigned n, char c) {
    size_t width = PadWidth(s, n);
    char* pad = NextTempstr();
    std::memset(pad, c, width);
    pad[width] = 0;
    char* joined = NextTempstr();
    size_t take = std::min(s.size(), width);
    std::memcpy(joined, s.data(), take);
    std::memcpy(joined + take, pad, width - take);
    joined[width] = 0;
    char* out = NextTempstr();
    std::memcpy(out, joined, width + 1);
    return string(out, width);
}

string VelkCore::RightPad(const string& s, unsigned n, char c) {
    size_t width = PadWidth(s, n);
    char* pad = NextTempstr();
    std::memset(pad, c, width);
    pad[width] = 0;
    char* joined = NextTempstr();
    size_t take = std::min(s.size(), width);
    std::memcpy(joined, pad, width - take);
    std::memcpy(joined + (width - take), s.data() + (s.size() - take), take);
    joined[width] = 0;
    char* out = NextTempstr();
    std::memcpy(out, joined, width + 1);
    return string(out, width);
}

string VelkCore::iniLeft(const string& s) {
    size_t eq = s.find('=');
    return eq == string::npos ? VelkNoField : s.substr(0, eq);
}

string VelkCore::iniRight(const string& s) {
    size_t eq = s.find('=');
    return eq == string::npos ? VelkNoField : s.substr(eq + 1);
}

string VelkCore::Split(const string& s, char sep, int n) {
    if (s.empty() || n <= 0) return VelkNoField;
    int field = 1;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != sep) continue;
        if (field == n) return s.substr(start, i - start);
        ++field;
        start = i + 1;
    }
    // A separator at the very end closed the last field; otherwise the text
    // after the last separator is one more.
    if (start < s.size() && field == n) return s.substr(start);
    return VelkNoField;
}

int VelkCore::SplitCount(const string& s, char sep) {
    return 1 + int(std::count(s.begin(), s.end(), sep));
}

// ---- Date and time (local time, read afresh on every call) ----

int VelkCore::Date_Day() { return LocalNow().tm_mday; }
int VelkCore::Date_Month() { return LocalNow().tm_mon + 1; }
int VelkCore::Date_Year() { return LocalNow().tm_year + 1900; }
int VelkCore::Time_Hour() { return LocalNow().tm_hour; }
int VelkCore::Time_Minute() { return LocalNow().tm_min; }
int VelkCore::Time_Second() { return LocalNow().tm_sec; }

// The texts take one reading of the clock, so their fields always belong to
// the same second.
string VelkCore::Date_str() {
    tm t = LocalNow();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02i/%02i/%i", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return buf;
}

string VelkCore::Time_str() {
    tm t = LocalNow();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02i:%02i:%02i", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

string VelkCore::DateTime_str() {
    tm t = LocalNow();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02i/%02i/%i %02i:%02i:%02i", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

string VelkCore::DateTime_file() {
    tm t = LocalNow();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02i-%02i-%i_%02i-%02i-%02i", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

string VelkCore::DateTime_fileb() {
    tm t = LocalNow();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%i-%02i-%02i_%02i-%02i-%02i", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}
