// The drawing surface the asset generator paints pictures on: the palette,
// pixels, shapes and PNG output.
#include "Canvas.h"

#include <lodepng.h>

#include <algorithm>
#include <cmath>

// Each channel is clamped before narrowing, so RgbaOf(300, -5, 128) gives 255, 0, 128 rather than
// wrapped bytes.
Rgba RgbaOf(int r, int g, int b, int a) {
    auto c8 = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    return Rgba{c8(r), c8(g), c8(b), c8(a)};
}

// Letters are case-sensitive: 'g' and 'G', or 'd' and 'D', are different colours.
Rgba Pal(char letter) {
    switch (letter) {
    // Neutrals, cool-tinted so that they sit with the cave blues.
    case 'k': return RgbaOf(24, 20, 37);     // outline
    case 'd': return RgbaOf(52, 44, 74);     // darkest shade
    case 'h': return RgbaOf(86, 82, 112);    // dark grey
    case 'G': return RgbaOf(136, 134, 160);  // grey
    case 'g': return RgbaOf(192, 190, 208);  // light grey
    case 'w': return RgbaOf(246, 244, 236);  // white
    // Blues and cyans.
    case 'D': return RgbaOf(38, 52, 110);    // deep blue
    case 'b': return RgbaOf(58, 104, 196);   // blue
    case 'B': return RgbaOf(108, 164, 240);  // light blue
    case 'c': return RgbaOf(150, 226, 240);  // pale cyan
    case 't': return RgbaOf(36, 150, 148);   // teal
    // Warm colours.
    case 'R': return RgbaOf(136, 28, 52);    // dark red
    case 'r': return RgbaOf(222, 56, 68);    // red
    case 'P': return RgbaOf(250, 130, 150);  // pink
    case 'o': return RgbaOf(240, 136, 48);   // orange
    case 'O': return RgbaOf(170, 80, 30);    // dark orange
    case 'y': return RgbaOf(252, 214, 72);   // yellow
    case 'Y': return RgbaOf(255, 244, 170);  // pale yellow
    case 's': return RgbaOf(250, 196, 150);  // skin
    case 'n': return RgbaOf(142, 88, 52);    // brown
    case 'N': return RgbaOf(84, 52, 38);     // dark brown
    // Greens and purples.
    case 'E': return RgbaOf(30, 116, 72);    // dark green
    case 'e': return RgbaOf(72, 196, 92);    // green
    case 'l': return RgbaOf(176, 238, 100);  // lime
    case 'V': return RgbaOf(80, 40, 120);    // dark purple
    case 'p': return RgbaOf(144, 78, 206);   // purple
    case 'v': return RgbaOf(204, 150, 250);  // lavender
    default: return Rgba{};                  // '.', ' ' and anything else: transparent
    }
}

// Old pixels are discarded: every byte becomes zero, so the canvas starts fully transparent.
void Canvas::Resize(int width, int height) {
    w = width;
    h = height;
    px.assign(size_t(w) * h * 4, 0);
}

// Reads outside the canvas return transparent rather than failing, so callers may sample past an
// edge.
Rgba Canvas::Get(int x, int y) const {
    if (!Inside(x, y)) return Rgba{};
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Writes outside the canvas are dropped; every drawing helper here clips through this check or
// Blend's.
void Canvas::Set(int x, int y, Rgba c) {
    if (!Inside(x, y)) return;
    uint8_t* p = &px[(size_t(y) * w + x) * 4];
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

// Straight (not premultiplied) source-over: out alpha is sa + da(1 - sa), and each channel is the
// alpha-weighted sum divided by it; a = 128 over an opaque pixel gives oa = 1 and close to an even
// mix.
void Canvas::Blend(int x, int y, Rgba c) {
    // Returning on a = 0 also keeps oa above zero, so ch never divides by zero.
    if (!Inside(x, y) || c.a == 0) return;
    if (c.a == 255) { Set(x, y, c); return; }
    Rgba d = Get(x, y);
    float sa = c.a / 255.0f, da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](uint8_t s, uint8_t t) {
        return int(std::lround((s * sa + t * da * (1 - sa)) / oa));
    };
    Set(x, y, RgbaOf(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), int(std::lround(oa * 255))));
}

void Canvas::FillRect(int x, int y, int rw, int rh, Rgba c) {
    for (int j = y; j < y + rh; j++)
        for (int i = x; i < x + rw; i++) Set(i, j, c);
}

void Canvas::BlendRect(int x, int y, int rw, int rh, Rgba c) {
    for (int j = y; j < y + rh; j++)
        for (int i = x; i < x + rw; i++) Blend(i, j, c);
}

// Paste overwrites, transparent source pixels included, while Over blends and so leaves the
// destination wherever the source is clear.
void Canvas::Paste(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) Set(x + i, y + j, src.Get(i, j));
}

void Canvas::Over(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) Blend(x + i, y + j, src.Get(i, j));
}

// Transparent letters are skipped so the canvas shows through; rows may differ in length.
void Canvas::Map(const std::vector<std::string>& rows, int x, int y, int s) {
    for (size_t j = 0; j < rows.size(); j++)
        for (size_t i = 0; i < rows[j].size(); i++) {
            Rgba c = Pal(rows[j][i]);
            if (c.a) FillRect(x + int(i) * s, y + int(j) * s, s, s, c);
        }
}

void Canvas::MapMirrored(const std::vector<std::string>& rows, int x, int y, int s) {
    for (size_t j = 0; j < rows.size(); j++) {
        int n = int(rows[j].size());
        for (int i = 0; i < n; i++) {
            // Pixel i takes letter n - 1 - i, so each row is mirrored within its own length and
            // still starts at x.
            Rgba c = Pal(rows[j][n - 1 - i]);
            if (c.a) FillRect(x + i * s, y + int(j) * s, s, s, c);
        }
    }
}

bool Canvas::Save(const std::string& path) const {
    std::vector<unsigned char> png;
    lodepng::State state;
    state.info_raw.colortype = LCT_RGBA;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = LCT_RGBA;
    state.info_png.color.bitdepth = 8;
    // With auto_convert off, lodepng writes 8-bit RGBA instead of picking a smaller colour type
    // from the pixels.
    state.encoder.auto_convert = 0;
    if (lodepng::encode(png, px, unsigned(w), unsigned(h), state) != 0) return false;
    return lodepng::save_file(png, path) == 0;
}

// True when every alpha byte is zero, including a 0 x 0 canvas.
bool Canvas::Empty() const {
    for (size_t i = 3; i < px.size(); i += 4)
        if (px[i]) return false;
    return true;
}

Rgba Mix(Rgba a, Rgba b, float t) {
    // p + (q - p) t is computed in int, so a falling channel works; halfway from 0 to 255 rounds
    // 127.5 up to 128.
    auto l = [t](uint8_t p, uint8_t q) { return int(std::lround(p + (q - p) * t)); };
    return RgbaOf(l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a));
}

Rgba Shade(Rgba c, float k) {
    return RgbaOf(int(std::lround(c.r * k)), int(std::lround(c.g * k)), int(std::lround(c.b * k)), c.a);
}

uint32_t Hash32(uint32_t x) {
    // Unsigned multiplies wrap modulo 2^32, and the same input always gives the same output.
    x ^= x >> 16; x *= 0x7feb352du;
    x ^= x >> 15; x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Hash01(int x, int y, int seed) {
    uint32_t v = Hash32(uint32_t(x) * 73856093u ^ Hash32(uint32_t(y) * 19349663u ^ uint32_t(seed) * 83492791u));
    // The low 24 bits over 0xFFFFFF give 0 to 1 with both ends included.
    return (v & 0xFFFFFF) / float(0xFFFFFF);
}

float Bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The matrix repeats every four pixels, and the +0.5 centres each of the 16 steps, giving 1/32
    // to 31/32, never 0 or 1.
    return (m[y & 3][x & 3] + 0.5f) / 16.0f;
}
