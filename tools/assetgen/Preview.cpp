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
            // Squares alternate every 8 pixels in both directions, and i and j are counted from
            // the box's own corner, so each box's pattern starts in the same phase wherever it
            // sits on the page.
            bool odd = ((i / 8) + (j / 8)) & 1;
            c.Set(x + i, y + j, odd ? RgbaOf(58, 56, 76) : RgbaOf(48, 46, 64));
        }
}

// Draws src scaled by num/den (nearest) with its top left at (x, y).
void Scaled(Canvas& dst, const Canvas& src, int sx, int sy, int sw, int sh, int x, int y, int num, int den) {
    // The output is sw*num/den pixels wide; e.g. a 32-pixel cell at num 2, den 1 is 64 wide, and
    // output column 5 reads source column sx + 5*1/2 = sx + 2. Blend composites over what is
    // already there, so the checker shows through transparent pixels.
    int w = sw * num / den, h = sh * num / den;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) dst.Blend(x + i, y + j, src.Get(sx + i * den / num, sy + j * den / num));
}

Rgba Hsv(float h, float s, float v) {
    // The hue wraps into 0..360, so negative and large hues, as the mock scene passes, pick a
    // valid sector.
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360;
    // c is the strongest channel, x the middle one and m lifts all three; e.g. h 90, s 1, v 1
    // gives c 1, x 0.5, m 0, so the second branch yields RGB (127, 255, 0) after truncation.
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; } else if (h < 120) { r = x; g = c; } else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; } else if (h < 300) { r = x; b = c; } else { r = c; b = x; }
    return RgbaOf(int((r + m) * 255), int((g + m) * 255), int((b + m) * 255));
}

// One frame of a sheet, multiplied by a tint, as the renderer would draw it.
void Sprite(Canvas& dst, const Canvas& sheet, int cell, int frame, int x, int y, Rgba tint, bool mirror = false) {
    int cols = sheet.w / cell;
    // Frames run row-major across the sheet; e.g. a 384-wide sheet with 32-pixel cells has 12
    // columns, so frame 13 starts at (32, 32).
    int fx = (frame % cols) * cell, fy = (frame / cols) * cell;
    for (int j = 0; j < cell; j++)
        for (int i = 0; i < cell; i++) {
            Rgba p = sheet.Get(fx + (mirror ? cell - 1 - i : i), fy + j);
            // Each colour channel is scaled by tint/255 and alpha is left alone, so a white tint
            // draws the frame unchanged.
            p.r = uint8_t(p.r * tint.r / 255); p.g = uint8_t(p.g * tint.g / 255); p.b = uint8_t(p.b * tint.b / 255);
            dst.Blend(x + i, y + j, p);
        }
}

int Label(Canvas& c, const std::string& text, int x, int y, int s, Rgba col) {
    DrawText(c, text, x, y, s, col);
    // Returns the text's width in pixels at scale s.
    return TextAdvance(text) * s;
}

}  // namespace

Canvas MakeContactSheet(const std::vector<Preview>& items) {
    const int width = 1560;
    // First pass computes the height, second draws.
    Canvas page;
    // Pass 0 only advances y through the layout and then sizes the page; pass 1 draws. Every
    // change to y must happen identically in both passes, or the drawing no longer matches the
    // page's height.
    for (int pass = 0; pass < 2; pass++) {
        int y = 16;
        auto section = [&](const std::string& title) {
            if (pass) Label(page, title, 16, y, 3, kLabel);
            y += 36;
        };
        const Canvas* gfx = nullptr;
        const Canvas* font = nullptr;
        for (const Preview& it : items) {
            // The text and mock-scene sections below appear only when sheets with these exact
            // names are among the items.
            if (it.name == "gfx.png") gfx = it.picture;
            if (it.name == "entplain.png") font = it.picture;
            section(it.name);
            const Canvas& pic = *it.picture;
            if (it.cell > 0) {
                int show = it.cell == 32 ? 2 : 1;  // small cells shown doubled
                int box = it.cell * show, pitch = box + 14;
                // With 32-pixel cells the box is 64 and the pitch 78, so (1560 - 32) / 78 = 19
                // frames fit on a row.
                int perRow = (width - 32) / pitch;
                int frames = (pic.w / it.cell) * (pic.h / it.cell);
                for (int k = 0; k < frames; k++) {
                    // Each tile row is pitch + 10 tall; the extra 10 pixels hold the frame number
                    // above the box.
                    int x = 16 + (k % perRow) * pitch, yy = y + (k / perRow) * (pitch + 10);
                    if (pass) {
                        Label(page, std::to_string(k), x, yy, 1, kDim);
                        Checker(page, x, yy + 10, box, box);
                        int cols = pic.w / it.cell;
                        Scaled(page, pic, (k % cols) * it.cell, (k / cols) * it.cell, it.cell, it.cell, x, yy + 10, show, 1);
                    }
                }
                // Rounds the row count up; e.g. 144 frames at 19 per row take 8 rows, so y
                // advances 8 * 88 + 8 = 712.
                y += ((frames + perRow - 1) / perRow) * (pitch + 10) + 8;
            } else {
                // Pictures wider than 600 pixels are shown at half size.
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
            section("text as the game sets it (sizes 1 and 0.5)");
            const char* lines[] = {"Tiny Quellor - Path A  Path B  Random", "The quick brown fox jumps over the lazy dog.",
                                   "SFX Volume: 0123456789 @#$%&*()[]{}<>?!~", "1st 00012345  Top Online  Last 5  Enter Your Name"};
            for (const char* line : lines) {
                // The pen starts 30 pixels in; each 32-pixel glyph cell is drawn 16 to the left of
                // the pen, centring it.
                float pen = 16 + 14;
                for (const char* p = line; *p; p++) {
                    // Printable ASCII 32..126 maps onto frames 0..94; any other character is
                    // neither drawn nor advances the pen.
                    int k = *p - 32;
                    if (pass && k >= 0 && k < 95) Sprite(page, *font, 32, k, int(pen) - 16, y - 16 + 16, RgbaOf(255, 255, 255));
                    if (k >= 0 && k < 95) pen += fontw[k] - 1;
                }
                y += 34;
            }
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
                // Frame 16 is drawn over frames 23 and 24 at the same positions, so it sits on top
                // of them.
                Sprite(page, *gfx, 32, 16, 16 + 20 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 24, 16 + 22 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 16, 16 + 22 * ts, y + 3 * ts, white);
                Sprite(page, *gfx, 32, 13, 16 + 10 * ts, y + 1 * ts, white);
                // The mirrored copy reads the frame's columns right to left and sits 10 pixels
                // right of its tile.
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
        // After pass 0, y is the total height, so the page is resized and filled with the
        // background once before drawing.
        if (!pass) {
            page.Resize(width, y);
            page.FillRect(0, 0, width, y, kPage);
        }
    }
    return page;
}
