// The contact sheet: every frame of every sheet with its number, the single
// pictures, a line of text set with the game's spacing and a mock play scene,
// on one dark page for review.
#include "Assets.h"
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const Rgba kPage = RgbaOf(28, 26, 40), kLabel = RgbaOf(220, 220, 235), kDim = RgbaOf(120, 118, 150);

// Checkerboard behind transparent pixels.
void Checker(Canvas& c, int x, int y, int w, int h) {
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            bool odd = ((i / 8) + (j / 8)) & 1;
            c.Set(x + i, y + j, odd ? RgbaOf(58, 56, 76) : RgbaOf(48, 46, 64));
        }
}

// Draws src scaled by num/den (nearest) with its top left at (x, y).
void Scaled(Canvas& dst, const Canvas& src, int sx, int sy, int sw, int sh, int x, int y, int num, int den) {
    int w = sw * num / den, h = sh * num / den;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) dst.Blend(x + i, y + j, src.Get(sx + i * den / num, sy + j * den / num));
}

Rgba Hsv(float h, float s, float v) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; } else if (h < 120) { r = x; g = c; } else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; } else if (h < 300) { r = x; b = c; } else { r = c; b = x; }
    return RgbaOf(int((r + m) * 255), int((g + m) * 255), int((b + m) * 255));
}

// One frame of a sheet, multiplied by a tint, as the renderer would draw it.
void Sprite(Canvas& dst, const Canvas& sheet, int cell, int frame, int x, int y, Rgba tint, bool mirror = false) {
    int cols = sheet.w / cell;
    int fx = (frame % cols) * cell, fy = (frame / cols) * cell;
    for (int j = 0; j < cell; j++)
        for (int i = 0; i < cell; i++) {
            Rgba p = sheet.Get(fx + (mirror ? cell - 1 - i : i), fy + j);
            p.r = uint8_t(p.r * tint.r / 255); p.g = uint8_t(p.g * tint.g / 255); p.b = uint8_t(p.b * tint.b / 255);
            dst.Blend(x + i, y + j, p);
        }
}

// A frame drawn as the renderer does: centred on (cx, cy), scaled by size,
// colour multiplied by tint, blended at alpha.
void Draw(Canvas& dst, const Canvas& pic, int cell, int frame, float cx, float cy, float size, Rgba tint, float alpha) {
    int cols = pic.w / cell;
    int fx = (frame % cols) * cell, fy = (frame / cols) * cell;
    float side = cell * std::fabs(size);
    int x0 = int(std::floor(cx - side / 2)), y0 = int(std::floor(cy - side / 2));
    for (int j = 0; j < int(side); j++)
        for (int i = 0; i < int(side); i++) {
            int sx = int(i / std::fabs(size)), sy = int(j / std::fabs(size));
            if (size < 0) sx = cell - 1 - sx;
            Rgba p = pic.Get(fx + sx, fy + sy);
            p.r = uint8_t(p.r * tint.r / 255); p.g = uint8_t(p.g * tint.g / 255); p.b = uint8_t(p.b * tint.b / 255);
            p.a = uint8_t(std::lround(p.a * std::fmin(alpha, 1.0f)));
            dst.Blend(x0 + i, y0 + j, p);
        }
}

// Text as the game sets it (align 0 left, 1 centred), at the given size.
void GameText(Canvas& dst, const Canvas& font, const std::string& text, float x, float y, float size, float align, Rgba tint) {
    float width = 0;
    for (char ch : text) width += (fontw[ch - 32] - 1) * size;
    float pen = x - width / 2 * align + 14 * size;
    for (char ch : text) {
        Draw(dst, font, 32, ch - 32, pen, y, size, tint, 1.0f);
        pen += (fontw[ch - 32] - 1) * size;
    }
}

// The title menu as the game composes it, on an 800 x 600 screen.
Canvas MockTitle(const Canvas& menu, const Canvas& logo, const Canvas& icons, const Canvas& font) {
    const int W = 800, H = 600;
    Canvas s(W, H);
    s.FillRect(0, 0, W, H, RgbaOf(0, 0, 140));
    // Backdrop: the menu picture at size 2.25, tinted, alpha 0.3.
    Draw(s, menu, 504, 0, W / 2.0f, H / 2.0f, 2.25f, Hsv(200, 1, 1), 0.3f);
    // Logo: fitted to the width, its middle band at the top.
    float k = (W - 32) / 1024.0f;
    if (k * 512 > H - 196) k = (H - 196) / 512.0f;
    Draw(s, logo, 1024, 0, W / 2.0f, k * 256 + 16, k, RgbaOf(255, 255, 255), 1.0f);
    float y = H - 96;
    // Start: a green disc with a triangle (drawn by the game, not an image).
    for (int j = -80; j <= 80; j++)
        for (int i = -80; i <= 80; i++)
            if (i * i + j * j <= 64 * 64) {
                float t = (j + 64) / 128.0f;
                Rgba c = Mix(RgbaOf(100, 255, 100), RgbaOf(0, 150, 0), t);
                c.a = 128;
                s.Blend(W / 2 + i, int(y) + j, c);
            }
    for (int j = -28; j <= 28; j++)
        for (int i = -24; i <= 30; i++)
            if (i >= -24 && std::abs(j) <= (30 - i) * 28 / 54) s.Blend(W / 2 + i, int(y) + j, Mix(RgbaOf(120, 255, 120), RgbaOf(80, 180, 80), (j + 28) / 56.0f));
    Rgba white = RgbaOf(255, 255, 255);
    Draw(s, icons, 64, 1, std::max(W / 2.0f - 160, 128.0f), y, 1.0f, white, 1.0f);
    Draw(s, icons, 64, 3, W - 52, y, 1.0f, white, 1.0f);
    Draw(s, icons, 64, 4, W - 52, y, 1.0f, white, 1.0f);
    Draw(s, icons, 64, 5, 52, y, 1.5f, white, 1.0f);
    GameText(s, font, "Start", W / 2.0f, y + 64, 0.75f, 1, white);
    GameText(s, font, "Options", W - 52, y + 32, 0.75f, 1, white);
    GameText(s, font, "Credits", 52, y + 48, 1.0f, 1, white);
    return s;
}

// The loading screen: the framework logo as a mosaic at half size.
Canvas MockLoading(const Canvas& velk, const Canvas& font) {
    const int W = 800, H = 600;
    Canvas s(W, H);
    for (int y = 0; y < H; y++) s.FillRect(0, y, W, 1, Mix(RgbaOf(40, 0, 80), RgbaOf(80, 0, 40), y / float(H)));
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 25; c++)
            Draw(s, velk, 32, r * 25 + c, c * 16 + (W / 2 - 200) + 8, r * 16 + (H / 2 - 200) + 8, 0.5f, RgbaOf(255, 255, 255), 1.0f);
    GameText(s, font, "Loading...", W / 2.0f, H - 32, 1.0f, 1, RgbaOf(255, 255, 255));
    return s;
}

int Label(Canvas& c, const std::string& text, int x, int y, int s, Rgba col) {
    DrawText(c, text, x, y, s, col);
    return TextAdvance(text) * s;
}

}  // namespace

Canvas MakeContactSheet(const std::vector<Preview>& items) {
    const int width = 1640;
    // First pass computes the height, second draws.
    Canvas page;
    for (int pass = 0; pass < 2; pass++) {
        int y = 16;
        auto section = [&](const std::string& title) {
            if (pass) Label(page, title, 16, y, 3, kLabel);
            y += 36;
        };
        const Canvas* gfx = nullptr;
        const Canvas* font = nullptr;
        for (const Preview& it : items) {
            if (it.name == "gfx.png") gfx = it.picture;
            if (it.name == "entplain.png") font = it.picture;
            section(it.name);
            const Canvas& pic = *it.picture;
            if (it.cell > 0) {
                int show = it.cell == 32 ? 2 : 1;  // small cells shown doubled
                int box = it.cell * show, pitch = box + 14;
                int perRow = (width - 32) / pitch;
                int frames = (pic.w / it.cell) * (pic.h / it.cell);
                for (int k = 0; k < frames; k++) {
                    int x = 16 + (k % perRow) * pitch, yy = y + (k / perRow) * (pitch + 10);
                    if (pass) {
                        Label(page, std::to_string(k), x, yy, 1, kDim);
                        Checker(page, x, yy + 10, box, box);
                        int cols = pic.w / it.cell;
                        Scaled(page, pic, (k % cols) * it.cell, (k / cols) * it.cell, it.cell, it.cell, x, yy + 10, show, 1);
                    }
                }
                y += ((frames + perRow - 1) / perRow) * (pitch + 10) + 8;
            } else {
                int den = pic.w > 600 ? 2 : 1;
                if (pass) {
                    Checker(page, 16, y, pic.w / den, pic.h / den);
                    Scaled(page, pic, 0, 0, pic.w, pic.h, 16, y, 1, den);
                }
                y += pic.h / den + 16;
            }
        }
        if (font) {
            // Text set exactly as the game sets it: each glyph cell centred
            // on the pen, which advances by fontw - 1.
            section("text as the game sets it");
            const char* lines[] = {"Tiny Quellor - Path A  Path B  Random", "The quick brown fox jumps over the lazy dog.",
                                   "SFX Volume: 0123456789 @#$%&*()[]{}<>?!~", "1st 00012345  Top Online  Last 5  Enter Your Name"};
            for (const char* line : lines) {
                float pen = 16 + 14;
                for (const char* p = line; *p; p++) {
                    int k = *p - 32;
                    if (pass && k >= 0 && k < 95) Sprite(page, *font, 32, k, int(pen) - 16, y - 16 + 16, RgbaOf(255, 255, 255));
                    if (k >= 0 && k < 95) pen += fontw[k] - 1;
                }
                y += 34;
            }
            // Smaller sizes, as the score line and option labels use them.
            for (float size : {0.75f, 0.5f}) {
                if (pass) GameText(page, *font, "2nd 00004250  Music Volume  Invert Thumbstick Y  Top 5", 16, y + 12, size, 0, RgbaOf(150, 220, 255));
                y += 28;
            }
        }
        const Canvas *menu = nullptr, *logo = nullptr, *icons = nullptr, *velk = nullptr;
        for (const Preview& it : items) {
            if (it.name == "menu.png") menu = it.picture;
            if (it.name == "logo.png") logo = it.picture;
            if (it.name == "icons.png") icons = it.picture;
            if (it.name == "VelkLogo.png") velk = it.picture;
        }
        if (menu && logo && icons && velk && font) {
            section("mock title menu and loading screen (800 x 600)");
            if (pass) {
                page.Paste(MockTitle(*menu, *logo, *icons, *font), 16, y);
                page.Paste(MockLoading(*velk, *font), 16 + 800 + 16, y);
            }
            y += 600 + 16;
        }
        if (gfx && font) {
            section("mock play scene (tinted blocks as the game draws them)");
            const int cols = 24, rows = 8, ts = 32;
            static const char* map[rows] = {
                "########################",
                "###......######.....####",
                "#..........##.........##",
                "#...............#......#",
                "##....####.....###.....#",
                "#.....#####...........##",
                "#..........#####.......#",
                "########################",
            };
            if (pass) {
                page.FillRect(16, y, cols * ts, rows * ts, RgbaOf(0, 0, 0));
                for (int r = 0; r < rows; r++)
                    for (int c = 0; c < cols; c++)
                        if (map[r][c] == '.') Sprite(page, *gfx, 32, 12, 16 + c * ts, y + r * ts, Hsv(2.0f * c * 8 + 4.0f * r * 8 + 200, 0.4f, 1.0f));
                Rgba white = RgbaOf(255, 255, 255);
                Sprite(page, *gfx, 32, 0, 16 + 3 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 2, 16 + 5 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 7, 16 + 14 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 5, 16 + 8 * ts, y + 2 * ts, white);
                for (int i = 0; i < 5; i++) Sprite(page, *gfx, 32, 18 + i, 16 + (17 + i) * ts, y + 5 * ts, white);
                Sprite(page, *gfx, 32, 23, 16 + 20 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 16, 16 + 20 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 24, 16 + 22 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 16, 16 + 22 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 13, 16 + 10 * ts, y + 1 * ts, white);
                Sprite(page, *gfx, 32, 13, 16 + 2 * ts + 10, y + 5 * ts, white, true);
                for (int i = 0; i < 4; i++) Sprite(page, *gfx, 32, 15, 16 + (2 + i) * ts, y + 6 * ts, white);
                // Score line over the scene.
                float pen = 16 + 300;
                for (const char* p = "00001250"; *p; p++) {
                    Sprite(page, *font, 32, *p - 32, int(pen) - 16, y - 4, RgbaOf(150, 255, 150));
                    pen += fontw[*p - 32] - 1;
                }
            }
            y += rows * ts + 16;
        }
        if (!pass) {
            page.Resize(width, y);
            page.FillRect(0, 0, width, y, kPage);
        }
    }
    return page;
}
