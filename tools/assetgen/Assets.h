// The pictures, sounds and music of Tiny Quellor, as the game's loader asks
// for them in Data/558. Each maker returns finished pixels or samples; main
// writes them out.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// Sheets of square cells (frame k at column k % columns, row k / columns).
Canvas MakeGfxSheet();        // "gfx.png": 5 x 5 cells of 32
Canvas MakeParticleSheet();   // "particles.png": 12 x 12 cells of 32
Canvas MakeIconSheet();       // "icons.png": 4 x 3 cells of 64
Canvas MakeOptionSheet();     // "options.png": 4 x 3 cells of 32
Canvas MakeVelkLogo();        // "VelkLogo.png": 800 x 800, 25 x 25 cells of 32
Canvas MakeMenuPicture();     // "menu.png": 504 x 504
Canvas MakeTitleLogo();       // "logo.png": 1024 x 1024, drawn band rows 256-767
// The desktop icon (not in Data/558), side x side pixels; 256 is the full
// drawing, a smaller side the same picture averaged down.
Canvas MakeAppIcon(int side = 256);

// The score server's page assets: "palette.css", "glyphs.png" with
// "glyphs.css" (the pixel font, one class per character code) and
// "gem-1.png" .. "gem-5.png".
constexpr int kWebGlyphW = 12, kWebGlyphH = 10, kWebGlyphCols = 16, kWebGlyphRows = 6;
Canvas MakeWebGlyphSheet();
int WebGlyphAdvance(char c);  // in font pixels
Canvas MakeWebGem(const Canvas& gfx, int gem);  // gem 0..4 of the play sheet
std::string MakeWebPaletteCss();
std::string MakeWebGlyphCss();
bool WriteWebAssets(const std::string& dir);

// One sound effect: mono 16-bit samples at SfxRate.
constexpr int SfxRate = 44100;
struct Sfx {
    int number;
    std::vector<int16_t> samples;
};
std::vector<Sfx> MakeSoundEffects();
bool WriteWav(const std::string& path, const std::vector<int16_t>& mono, int rate);

// The play music: an interleaved stereo loop at MusicRate, and its encoding.
constexpr int MusicRate = 44100;
std::vector<int16_t> MakeMusicLoop();
bool WriteOggVorbis(const std::string& path, const std::vector<int16_t>& stereo, int rate);

// The labelled contact sheet of every frame, for review.
struct Preview {
    std::string name;
    const Canvas* picture;
    int cell;  // 0 for a single picture
};
Canvas MakeContactSheet(const std::vector<Preview>& items);
