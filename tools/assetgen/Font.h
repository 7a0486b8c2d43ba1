// The game's pixel font: hand-drawn glyph maps on a 6 x 9 grid (rows 0-6 carry
// capitals and digits, rows 7-8 descenders), drawn at twice their size into the
// 32-pixel cells of "entplain.png". The advance of each character is fixed by
// the text drawing's width table, so every glyph is designed to fill it.
#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

// Advance width plus one, in font pixels, for codes 32 to 126 (the text
// drawing's table; entries past '~' are 0 there).
extern const int fontw[95];

// Glyph map of a printable character: rows of 'X' (ink) and '.', all rows the
// same width, top row = cap height. Empty for the space.
const std::vector<std::string>& Glyph(char c);

// Draws one glyph with its top-left ink corner at (x, y), each glyph pixel an
// s x s block of colour c (or of the gradient top..bottom when shaded).
void DrawGlyph(Canvas& cv, char c, int x, int y, int s, Rgba col);

// Width in glyph pixels of a string as the game spaces it (advances at scale 2
// divided back down), for titles drawn with the glyph maps at other sizes.
int TextAdvance(const std::string& text);
// Draws text with the game's spacing: left edge of the first ink at x, cap top
// at y, each glyph pixel s x s.
void DrawText(Canvas& cv, const std::string& text, int x, int y, int s, Rgba col);

// "entplain.png": 16 x 6 cells of 32 pixels, frame = code - 32.
Canvas MakeFontSheet();
