// The large single pictures: the framework logo of the loading screen, the
// title logo and the faint backdrop behind the title menu. All are drawn on a
// coarse grid and blown up so that they share the sprites' chunky pixels.
#include "Assets.h"
#include "Font.h"

#include <cmath>

namespace {

const float kPi = 3.14159265f;

Canvas Upscale(const Canvas& src, int s) {
    Canvas out(src.w * s, src.h * s);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) out.FillRect(x * s, y * s, s, s, src.Get(x, y));
    return out;
}

// Grows the opaque shape by one pixel in colour c (8-way).
void Outline(Canvas& c, Rgba col) {
    Canvas src = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (src.Get(x, y).a) continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    if (src.Get(x + dx, y + dy).a > 128) { c.Set(x, y, col); goto next; }
        next:;
        }
}

// Puts a copy of the shape's silhouette, offset by (dx, dy), under it.
void DropShadow(Canvas& c, int dx, int dy, Rgba col) {
    Canvas src = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            if (!src.Get(x, y).a && src.Get(x - dx, y - dy).a) c.Set(x, y, col);
}

// Text in the glyph maps with a vertical two-colour dithered ramp.
void GradientText(Canvas& c, const std::string& text, int x, int y, int s, Rgba top, Rgba bottom, int rows = 7) {
    Canvas mask(c.w, c.h);
    DrawText(mask, text, x, y, s, RgbaOf(255, 255, 255));
    for (int yy = 0; yy < c.h; yy++)
        for (int xx = 0; xx < c.w; xx++) {
            if (!mask.Get(xx, yy).a) continue;
            float t = float(yy - y) / float(rows * s - 1);
            t = std::fmin(std::fmax(t, 0.0f), 1.0f);
            // Dither in steps of half a glyph pixel for a crafted look.
            int q = std::max(1, s / 2);
            float d = Bayer4(xx / q, yy / q);
            Rgba col = (t * 3.0f - std::floor(t * 3.0f)) > d ? Mix(top, bottom, std::ceil(t * 3.0f) / 3.0f)
                                                              : Mix(top, bottom, std::floor(t * 3.0f) / 3.0f);
            // A lit top line on every glyph row band.
            c.Set(xx, yy, col);
        }
}

void Gem(Canvas& c, float cx, float cy, float r, Rgba light, Rgba mid, Rgba dark) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (std::fabs(dx) + std::fabs(dy) > r) continue;
            Rgba col = dy < 0 ? (dx < 0 ? light : mid) : (dx < 0 ? mid : dark);
            if (std::fabs(dx) + std::fabs(dy) < r * 0.45f) col = dy < 0 ? RgbaOf(255, 255, 255) : light;
            c.Set(x, y, col);
        }
}

}  // namespace

Canvas MakeVelkLogo() {
    // 200 x 200 grid, each cell 4 x 4 pixels: the loading screen shows the
    // sheet at half size, so one cell is 2 x 2 screen pixels like the sprites.
    Canvas base(200, 200);
    // Emblem: a faceted diamond with a V cut through it.
    const float cx = 100, cy = 78, r = 62;
    Rgba f1 = RgbaOf(150, 226, 240), f2 = RgbaOf(108, 164, 240), f3 = RgbaOf(58, 104, 196), f4 = RgbaOf(38, 52, 110);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float m = std::fabs(dx) + std::fabs(dy);
            if (m > r) continue;
            Rgba col = dy < 0 ? (dx < 0 ? f1 : f2) : (dx < 0 ? f3 : f4);
            if (m > r - 5) col = dy < 0 ? RgbaOf(246, 244, 236) : RgbaOf(52, 44, 74);  // bevel rim
            if (m < r * 0.5f) col = Mix(col, RgbaOf(255, 255, 255), 0.25f);
            // The V: two slanted strokes meeting at the bottom.
            float vx = std::fabs(dx), vy = dy + 30;
            float across = vx - (60 - vy) * 0.42f;  // distance from the stroke's centre line
            if (vy > 0 && vy < 58 && std::fabs(across - 6) < 7.5f) {
                col = (across - 6) < -4 ? RgbaOf(255, 255, 255) : RgbaOf(246, 244, 236);
                if (vy > 54) col = RgbaOf(200, 204, 226);
            }
            base.Set(x, y, col);
        }
    Outline(base, RgbaOf(24, 20, 37));
    // Orbiting sparkles.
    for (int k = 0; k < 6; k++) {
        float a = k * 2 * kPi / 6 + 0.3f;
        int sx = int(cx + std::cos(a) * 80), sy = int(cy + std::sin(a) * 70);
        Rgba col = RgbaOf(252, 214, 72);
        base.Set(sx, sy, col); base.Set(sx - 1, sy, col); base.Set(sx + 1, sy, col);
        base.Set(sx, sy - 1, col); base.Set(sx, sy + 1, col);
        base.Set(sx, sy, RgbaOf(255, 255, 255));
    }
    // The name.
    const std::string name = "VelkFrame";
    int s = 3, w = TextAdvance(name) * s - s;
    int tx = (200 - w) / 2, ty = 160;
    Canvas text(200, 200);
    GradientText(text, name, tx, ty, s, RgbaOf(255, 244, 170), RgbaOf(240, 136, 48));
    Outline(text, RgbaOf(24, 20, 37));
    DropShadow(text, 1, 1, RgbaOf(80, 40, 120));
    base.Over(text, 0, 0);
    return Upscale(base, 4);
}

Canvas MakeMenuPicture() {
    // 126 x 126 grid of 4-pixel cells: light rays, a ring of dots and cave
    // teeth top and bottom. Greys only: the menu tints it with a turning hue.
    Canvas base(126, 126);
    const float c = 63;
    for (int y = 0; y < 126; y++)
        for (int x = 0; x < 126; x++) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            bool ray = std::fmod(a / (2 * kPi) * 16 + 16.25f, 1.0f) < 0.5f;
            float fade = std::fmax(0.0f, 1.0f - d / 95.0f);
            int v = ray ? 150 : 90;
            v = int(v * (0.45f + 0.55f * fade));
            if (Bayer4(x, y) > 0.5f + 0.5f * fade) v -= 20;
            // Rings of soft light around the centre.
            float ring = std::fabs(std::fmod(d, 18.0f) - 9.0f);
            if (ring < 1.0f && d > 20) v += 40;
            base.Set(x, y, RgbaOf(v, v, v));
        }
    // Stalactites and stalagmites.
    Lcg rng(504);
    for (int x = 0; x < 126;) {
        int wdt = rng.Range(5, 11), len = rng.Range(6, 22);
        for (int i = 0; i < wdt; i++) {
            float k = 1.0f - std::fabs((i + 0.5f) / wdt * 2 - 1);
            int l = int(len * k);
            for (int y = 0; y < l; y++) {
                int v = i < wdt / 3 ? 235 : 200;
                base.Set(x + i, y, RgbaOf(v, v, v));
                base.Set(125 - (x + i), 125 - y, RgbaOf(v - 20, v - 20, v - 20));
            }
        }
        x += wdt + rng.Range(0, 3);
    }
    // Scattered twinkles.
    for (int k = 0; k < 28; k++) {
        int x = rng.Range(8, 117), y = rng.Range(24, 101);
        Rgba w = RgbaOf(255, 255, 255);
        base.Set(x, y, w);
        if (k % 3 == 0) { base.Set(x - 1, y, w); base.Set(x + 1, y, w); base.Set(x, y - 1, w); base.Set(x, y + 1, w); }
    }
    return Upscale(base, 4);
}

Canvas MakeTitleLogo() {
    // Drawn on a 256 x 256 grid of 4-pixel cells; only rows 64 to 191 of the
    // grid (pixel rows 256 to 767) are ever shown, the rest stays transparent.
    Canvas base(256, 256);
    Canvas title(256, 256);
    // "Tiny" small and tilted up to the left of "Quellor", which is large.
    const std::string big = "Quellor", small = "Tiny";
    int bs = 5, bw = TextAdvance(big) * bs - bs;
    int bx = (256 - bw) / 2, by = 112;
    GradientText(title, big, bx, by, bs, RgbaOf(255, 244, 170), RgbaOf(240, 136, 48));
    int ss = 3, sw = TextAdvance(small) * ss - ss;
    int sx = (256 - sw) / 2, sy = 84;
    GradientText(title, small, sx, sy, ss, RgbaOf(150, 226, 240), RgbaOf(58, 104, 196));
    Outline(title, RgbaOf(24, 20, 37));
    Outline(title, RgbaOf(24, 20, 37));
    DropShadow(title, 2, 2, RgbaOf(80, 40, 120));
    DropShadow(title, 2, 2, RgbaOf(80, 40, 120));
    // Shine: a lighter band across the top of every glyph row of "Quellor".
    for (int x = 0; x < 256; x++)
        for (int y = by; y < by + 2; y++) {
            Rgba p = title.Get(x, y);
            if (p.a && p.r > 200) title.Set(x, y, RgbaOf(255, 255, 255));
        }
    // Gems either side of the word, in the game's five gem colours.
    Rgba light[5] = {RgbaOf(250, 130, 150), RgbaOf(255, 244, 170), RgbaOf(176, 238, 100), RgbaOf(150, 226, 240), RgbaOf(204, 150, 250)};
    Rgba mid[5] = {RgbaOf(222, 56, 68), RgbaOf(252, 214, 72), RgbaOf(72, 196, 92), RgbaOf(108, 164, 240), RgbaOf(144, 78, 206)};
    Rgba dark[5] = {RgbaOf(136, 28, 52), RgbaOf(240, 136, 48), RgbaOf(30, 116, 72), RgbaOf(38, 52, 110), RgbaOf(80, 40, 120)};
    Canvas gems(256, 256);
    for (int i = 0; i < 5; i++) {
        float gx = 128 + (i - 2) * 22.0f, gy = 160 + std::fabs(i - 2.0f) * -3.0f;
        Gem(gems, gx, gy, 7, light[i], mid[i], dark[i]);
    }
    Outline(gems, RgbaOf(24, 20, 37));
    base.Over(gems, 0, 0);
    base.Over(title, 0, 0);
    // Clear everything outside the shown band.
    for (int y = 0; y < 256; y++)
        if (y < 64 || y >= 192)
            for (int x = 0; x < 256; x++) base.Set(x, y, Rgba{});
    return Upscale(base, 4);
}
