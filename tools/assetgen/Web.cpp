// The score server's public pages wear the game's look: its palette as CSS
// colours, its pixel font as a glyph sheet with the CSS that places each
// character, and its five gems. Written into the folder the server serves
// its pictures and styles from.
#include "Assets.h"
#include "Font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char kPaletteLetters[] = "kdhGgwDbBctRrPoOyYsnNEelVpv";

std::string Hex(Rgba c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    std::fprintf(stderr, "quellor-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

Canvas MakeWebGlyphSheet() {
    Canvas sheet(kWebGlyphCols * kWebGlyphW, kWebGlyphRows * kWebGlyphH);
    for (int code = 32; code <= 126; code++) {
        int k = code - 32;
        const std::vector<std::string>& g = Glyph(char(code));
        for (size_t j = 0; j < g.size(); j++) {
            // The same shade as the game's font sheet: white caps fading to a
            // cool light grey at the baseline.
            Rgba col = Mix(RgbaOf(255, 255, 255), RgbaOf(200, 204, 226), std::min(1.0f, j / 8.0f));
            for (size_t i = 0; i < g[j].size(); i++)
                if (g[j][i] == 'X')
                    sheet.Set((k % kWebGlyphCols) * kWebGlyphW + int(i), (k / kWebGlyphCols) * kWebGlyphH + int(j),
                              col);
        }
    }
    return sheet;
}

int WebGlyphAdvance(char c) {
    const std::vector<std::string>& g = Glyph(c);
    if (g.empty()) return 4;
    return int(g[0].size()) + 1;
}

// The gems of the play sheet (frames 18 to 22, drawn there at twice their
// size), back at one pixel per pixel: the page scales them up itself.
Canvas MakeWebGem(const Canvas& gfx, int gem) {
    const int cell = 32, cols = 5, frame = 18 + gem;
    Canvas out(16, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) out.Set(x, y, gfx.Get((frame % cols) * cell + x * 2, (frame / cols) * cell + y * 2));
    return out;
}

std::string MakeWebPaletteCss() {
    std::string css = "/* The game's palette, one custom property a colour. */\n:root{";
    for (const char* p = kPaletteLetters; *p; ++p) css += std::string("--pal-") + *p + ":" + Hex(Pal(*p)) + ";";
    return css + "}\n";
}

std::string MakeWebGlyphCss() {
    // --s is the size of one font pixel in CSS pixels; whole numbers keep
    // the glyphs crisp.
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  ".px{display:inline-block;white-space:nowrap;line-height:0;vertical-align:middle}"
                  ".px i{display:inline-block;height:calc(%dpx*var(--s,2));"
                  "background:url(glyphs.png) no-repeat;background-size:calc(%dpx*var(--s,2)) calc(%dpx*var(--s,2));"
                  "image-rendering:pixelated}\n",
                  kWebGlyphH, kWebGlyphCols * kWebGlyphW, kWebGlyphRows * kWebGlyphH);
    std::string css = buf;
    for (int code = 32; code <= 126; code++) {
        int k = code - 32;
        std::snprintf(buf, sizeof buf,
                      ".px .c%d{width:calc(%dpx*var(--s,2));background-position:calc(%dpx*var(--s,2)) calc(%dpx*var(--s,2))}\n",
                      code, WebGlyphAdvance(char(code)), -(k % kWebGlyphCols) * kWebGlyphW,
                      -(k / kWebGlyphCols) * kWebGlyphH);
        css += buf;
    }
    return css;
}

bool WriteWebAssets(const std::string& dir) {
    bool ok = WriteText(dir + "/palette.css", MakeWebPaletteCss()) &&
              WriteText(dir + "/glyphs.css", MakeWebGlyphCss());
    Canvas glyphs = MakeWebGlyphSheet();
    if (!glyphs.Save(dir + "/glyphs.png")) {
        std::fprintf(stderr, "quellor-assetgen: cannot write %s/glyphs.png\n", dir.c_str());
        ok = false;
    }
    Canvas gfx = MakeGfxSheet();
    for (int gem = 0; gem < 5; gem++) {
        std::string path = dir + "/gem-" + std::to_string(gem + 1) + ".png";
        if (!MakeWebGem(gfx, gem).Save(path)) {
            std::fprintf(stderr, "quellor-assetgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}
