// Helpers for the audio tests: WAV and Ogg files made on the spot, and
// OpenAL Soft's wave writer to capture what the mixer really played.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "FileBytes.h"

namespace audiotest {

inline std::string MakeTempDir() {
    char tmpl[] = "/tmp/quellor-audio-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline std::string ReadFile(const std::string& path) { return ReadBytes(path); }

// ---- WAV building blocks ----

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[i] = char((v >> (8 * i)) & 0xff);
    return s;
}
inline std::string Le16(uint32_t v) {
    std::string s(2, '\0');
    s[0] = char(v & 0xff);
    s[1] = char((v >> 8) & 0xff);
    return s;
}

// A chunk with the size its payload has (or the one given), padded to even
// length as RIFF asks.
inline std::string Chunk(const std::string& tag, const std::string& payload, int64_t sizeField = -1) {
    std::string s = tag + Le32(uint32_t(sizeField >= 0 ? sizeField : int64_t(payload.size()))) + payload;
    if (payload.size() & 1) s += '\0';
    return s;
}

inline std::string FmtPayload(int format, int channels, int rate, int bits, int extra = 0) {
    int align = channels * (bits / 8);
    std::string s = Le16(format) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
    if (extra) s += std::string(extra, '\0');
    return s;
}

inline std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// A whole PCM WAV from raw sample bytes.
inline std::string Wav(int channels, int rate, int bits, const std::string& data) {
    return Riff(Chunk("fmt ", FmtPayload(1, channels, rate, bits)) + Chunk("data", data));
}

// Sine samples: frames × channels, interleaved, as bytes of the given width
// (8-bit WAV samples are unsigned around 128).
inline std::string Tone(int frames, int channels, int bits, int rate, double hz, double amp) {
    std::string s;
    for (int i = 0; i < frames; i++) {
        double v = amp * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; c++) {
            if (bits == 8) s += char(uint8_t(std::lround(128 + v * 127)));
            else s += Le16(uint16_t(int16_t(std::lround(v * 32767))));
        }
    }
    return s;
}

inline std::string Pcm16(const std::vector<int16_t>& v) {
    std::string s;
    for (int16_t x : v) s += Le16(uint16_t(x));
    return s;
}

// A mono 16-bit signal in which every position within 24000 samples has its
// own value (a ramp of step 7 folded into +-12000), so a capture shows which
// sample of the file played where.
inline std::vector<int16_t> Ramp(int frames, int start = 0) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++) v[i] = int16_t(((start + i) * 7 % 24000) - 12000);
    return v;
}

// ---- Capture ----

// Points OpenAL Soft at a configuration that writes the mixed output to
// dir/capture.wav; must run before the device is opened. Mono 16-bit 22050 Hz
// is a bit-exact copy of what a mono 22050 Hz source plays.
inline std::string UseWaveCapture(const std::string& dir, bool stereo = false) {
    std::string capture = dir + "/capture.wav";
    std::string conf = dir + "/alsoft.conf";
    WriteFile(conf, std::string("[general]\ndrivers=wave\nchannels=") + (stereo ? "stereo" : "mono") +
                        "\nsample-type=int16\nfrequency=22050\ndither=false\n[wave]\nfile=" + capture + "\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    return capture;
}

// The samples of a capture (interleaved when stereo). A capture whose sizes
// were never written still yields whatever samples follow the header.
inline std::vector<int16_t> ReadCapture(const std::string& path) {
    std::string b = ReadFile(path);
    std::vector<int16_t> out;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string tag = b.substr(pos, 4);
        uint32_t size = uint8_t(b[pos + 4]) | uint8_t(b[pos + 5]) << 8 | uint8_t(b[pos + 6]) << 16 |
                        uint32_t(uint8_t(b[pos + 7])) << 24;
        pos += 8;
        if (tag == "data") {
            for (size_t i = pos; i + 1 < b.size(); i += 2) out.push_back(int16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8));
            return out;
        }
        pos += size + (size & 1);
    }
    return out;
}

// Channel c of an interleaved capture.
inline std::vector<int16_t> Channel(const std::vector<int16_t>& s, int channels, int c) {
    std::vector<int16_t> out;
    for (size_t i = c; i < s.size(); i += channels) out.push_back(s[i]);
    return out;
}

inline double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    if (to > s.size()) to = s.size();
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = from; i < to; i++) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

// First index at or after from whose magnitude exceeds threshold, or -1.
inline long FirstLoud(const std::vector<int16_t>& s, int threshold, size_t from = 0) {
    for (size_t i = from; i < s.size(); i++)
        if (std::abs(int(s[i])) > threshold) return long(i);
    return -1;
}

// Last index whose magnitude exceeds threshold, or -1.
inline long LastLoud(const std::vector<int16_t>& s, int threshold) {
    for (size_t i = s.size(); i-- > 0;)
        if (std::abs(int(s[i])) > threshold) return long(i);
    return -1;
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs fn about every 16 ms for ms milliseconds, as the main loop's ticks do.
template <typename F>
void Ticks(int ms, F fn) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        fn();
        SleepMs(16);
    }
}

inline bool Shell(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

}  // namespace audiotest
