// Pixel pictures for the asset generator: an RGBA canvas, the shared palette
// and the drawing helpers every sheet is built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One palette for every picture of the game, so that sprites, icons, font and
// backdrops read as one set. Each colour has a letter so that pixel maps can be
// written as rows of text; '.' and ' ' are transparent.
Rgba Pal(char letter);

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h * 4 bytes, rows from the top

    Canvas() = default;
    Canvas(int width, int height) { Resize(width, height); }
    void Resize(int width, int height);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, Rgba c);
    void FillRect(int x, int y, int rw, int rh, Rgba c);
    void BlendRect(int x, int y, int rw, int rh, Rgba c);
    // Copy (or blend) another canvas in at (x, y).
    void Paste(const Canvas& src, int x, int y);
    void Over(const Canvas& src, int x, int y);
    // A pixel map (rows of palette letters) drawn with each letter as an s x s block.
    void Map(const std::vector<std::string>& rows, int x, int y, int s);
    // The same, mirrored left to right.
    void MapMirrored(const std::vector<std::string>& rows, int x, int y, int s);
    bool Save(const std::string& path) const;
    bool Empty() const;
};

Rgba RgbaOf(int r, int g, int b, int a = 255);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float k);  // scales r, g, b by k, clamped

// Deterministic noise, the same on every build.
uint32_t Hash32(uint32_t x);
float Hash01(int x, int y, int seed);  // 0..1

// 4x4 ordered-dither threshold (0..1) for pixel-art gradients.
float Bayer4(int x, int y);

// A small deterministic generator for procedural placement.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t Next() { s = s * 1664525u + 1013904223u; return s >> 8; }
    float Unit() { return (Next() & 0xFFFF) / 65535.0f; }
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
};
